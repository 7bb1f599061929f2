// The suppliers' master data (being built).
