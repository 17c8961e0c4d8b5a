// vaskor-find: the command-line face of the search engine.
#include <cstdio>

int main() {
    std::puts("vaskor-find");
    return 0;
}
