// Compiles the libraries' shared header once.
