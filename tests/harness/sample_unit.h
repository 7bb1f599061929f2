// The bundled sample unit laid out on a sandbox's drive C by mksample.
#pragma once

#include "tests/harness/harness.h"

namespace harness {

// Lays examples/sample on drive C; the caller checks the run's exit code.
inline Run lay_sample_unit(Sandbox& sb) {
  return sb.run(bin_dir() / "mksample",
                {"sample", (source_dir() / "examples" / "sample").string(), sb.drive('C').string()});
}

}  // namespace harness
