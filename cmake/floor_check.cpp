// The program a floor check links: all of one floor's objects with the floors below it. It is
// built, never run; that it links is the check.
int main() {
    return 0;
}
