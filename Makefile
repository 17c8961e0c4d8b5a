# Vaskor: the two commands a user needs are `make run` and `make check`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_GEN  := -G Ninja

.PHONY: all deps build run check test asan-test tsan-test fuzz bench bench-quick bench-fileview bench-replaceall bench-review bench-window screenshots install package plain-cmake clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/vaskor

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVASKOR_SANITIZE=ON -DVASKOR_GUI=ON

# Every test once more under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer,
# the windows' tests included.
asan-test: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

$(TSAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASKOR_GUI=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread

# The walk with its scanning threads, a large file split across threads, and the review
# computed on its own thread, once more under ThreadSanitizer.
tsan-test: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target walk_test scanner_test replacereview_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/walk_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/scanner_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/replacereview_test --gtest_filter='*Stream*' 

check: asan-test tsan-test test

fuzz:
	@scripts/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASKOR_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(or $(FUZZ_SECONDS),60)

# Pictures of the windows and dialogs, as PNG files in $(BUILD)/screenshots, drawn offscreen:
# in the style's own palette, in a dark palette (dark/) and at 200 % (200/);
# SCREENSHOTS_PLATFORM=xcb draws them on the display instead.
SCREENSHOTS_RUN = QT_QPA_PLATFORM=$(or $(SCREENSHOTS_PLATFORM),offscreen) $(BUILD)/tests/gui/vaskor-screenshots
screenshots: build
	$(SCREENSHOTS_RUN) $(BUILD)/screenshots
	$(SCREENSHOTS_RUN) --dark $(BUILD)/screenshots/dark
	QT_SCALE_FACTOR=2 $(SCREENSHOTS_RUN) $(BUILD)/screenshots/200

bench: build
	@scripts/install-deps.sh --bench
	scripts/bench.sh $(BUILD)

# The same cases on corpora a tenth of the size, fewer runs and --jobs values.
bench-quick: build
	@scripts/install-deps.sh --bench
	BENCH_QUICK=1 scripts/bench.sh $(BUILD)

# Installs the programs, desktop entry, metainfo, icons, manual pages and help pages under
# $(PREFIX), inside $(DESTDIR) when that is set (as a packager does).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, under /usr, in $(BUILD)/vaskor_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# The build as most people make a CMake project, without this Makefile: the default generator
# (Unix Makefiles), no build type, installed into a staging tree, which is then checked as
# `make check` checks the installed tree. In a scratch directory of its own; a few minutes.
plain-cmake: deps
	scratch=$$(mktemp -d) && trap 'rm -rf "$$scratch"' EXIT && \
	  cmake -S . -B "$$scratch/b" && cmake --build "$$scratch/b" -j $(JOBS) && \
	  cmake --install "$$scratch/b" --prefix "$$scratch/STAGE" && \
	  grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$$scratch/b/CMakeCache.txt" && \
	  tests/install/install_test.sh "$$scratch/b" "$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' \
	    "$$scratch/b/CMakeCache.txt")" "$$PWD"

# How fast FileView opens a 60 KB file with 1000 hits and a 200 MB file as an excerpt.
bench-fileview: build
	$(BUILD)/bench/fileview-bench

# How long Replace All Files takes over 1000 listed files of 50 KB, in both modes, and where the
# time goes; the files are written under $(BUILD).
bench-replaceall: build
	cd $(BUILD) && bench/replaceall-bench

# Replace All Files' review, journal and Undo over 10,000 files of 20 KB, and the review window
# over the same files, offscreen (make bench runs them too); the files and the journal are
# written under $(BUILD).
bench-review: build
	cd $(BUILD) && bench/review-bench && bench/review-window-bench

# The main window's figures alone (make bench runs them too): start, listing, responsiveness, Esc.
bench-window: build
	$(BUILD)/bench/window-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
