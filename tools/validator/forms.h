// The forms the validator stand-in knows: for each form code the tax
// authority's published schema, the namespaces a declaration of it may
// carry, and where the published schema is known to differ from the
// authority's own validator.
#pragma once
#include <string>

namespace validator {

// A textual edit of the schema before it is compiled.
struct SchemaPatch {
  const char* find;
  const char* replace;
};

// A year type of a schema newer than some declarations it is used for:
// a declaration of a year from `oldest` to before `first` is checked with
// the type's lower bound taken as its own year, and warned.
struct YearBound {
  const char* type;  // the simple type of the `an` attribute
  unsigned first;    // the schema's lower bound
  unsigned oldest;   // the oldest year checked with the bound moved
};

struct FormSchema {
  const char* form;             // form code on the command line
  const char* root;             // the declaration's root element
  const char* file;             // schema file in the schema folder
  const char* schema_ns;        // the (patched) schema's target namespace
  const char* doc_ns[2];        // namespaces a declaration carries; swapped to schema_ns
  bool warn_on_swap;            // a swap means another version of the form: warned
  const char* old_schema_date;  // what only this old schema refuses is a warning naming its date
  const char* old_schema_attributes[4];  // attributes whose values only it lacks
  SchemaPatch patches[2];
  const char* caen_type = nullptr;  // simple type listing CAEN classes: revision 3's are added
  YearBound year{};
  // The first year whose declarations the schema is of: an earlier year's
  // has no schema here, and the validator says so (0: every year).
  unsigned first_year = 0;
};

// The entry of a form code (in any case); null when the stand-in has no
// schema for it.
const FormSchema* form_schema(const std::string& form);

// The form number of a code such as "D301" ("301"), or empty: a form the
// stand-in has no schema for still has its root "declaratie" + number.
std::string form_number(const std::string& form);

// Whether the form's files are signed envelopes (.p7s, .p7m) holding the
// declaration's XML: the cash-register reports (A4200).
bool signed_envelope(const std::string& form);
// The XML inside a signed envelope: from its prolog (or its first '<')
// to its last '>'; the text unchanged when it holds none.
std::string enveloped_xml(const std::string& bytes);

// The schema folder: XSD_DIR when set, else the folder "anaf" beside the
// stand-in.
std::string schema_folder();

}  // namespace validator
