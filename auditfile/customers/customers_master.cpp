// The customers' master data (being built).
