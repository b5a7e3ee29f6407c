#include <cstdio>

int main() {
    std::fprintf(stderr, "Kestramond: nothing to run yet\n");
    return 0;
}
