// Compiles the shared test header once.
