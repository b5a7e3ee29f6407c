// Compiles the application tests' shared header once.
