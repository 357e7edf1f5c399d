# Ashveil Launcher: the commands a newcomer needs.
#   make run      build and start the launcher in a demo game folder
#   make test     build everything (Linux and Windows) and run every test
#   make build    build the Linux launcher: build/linux/ashveil-launcher
#   make windows  cross-build build/windows/Ashveil Launcher.exe
#   make bench    run the benchmarks and print their table
#   make fuzz     fuzz the command-line splitter and builder, FUZZ_SECONDS each
# Each target installs the Debian packages it needs first.

BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
LINUX_DIR := build/linux
WINDOWS_DIR := build/windows
DEMO_DIR := build/demo
CMAKE_FLAGS ?=

.PHONY: all build windows run demo test bench deps-build deps-test deps-windows deps-bench clean

all: build

deps-build:
	@scripts/install-deps.sh build
deps-test:
	@scripts/install-deps.sh build test
deps-windows:
	@scripts/install-deps.sh build windows
deps-bench:
	@scripts/install-deps.sh build test windows bench

build: deps-build
	cmake -S . -B $(LINUX_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
	cmake --build $(LINUX_DIR) -j $(JOBS)

windows: deps-windows
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# A game folder of its own: the launcher beside a distr/ folder whose two
# stand-in tools print what they were handed to this terminal.
demo: build
	mkdir -p $(DEMO_DIR)/distr $(DEMO_DIR)/Data
	cp $(LINUX_DIR)/ashveil-launcher $(DEMO_DIR)/
	cp $(LINUX_DIR)/tests/stand_in_tool $(DEMO_DIR)/distr/eduke32.exe
	cp $(LINUX_DIR)/tests/stand_in_tool $(DEMO_DIR)/distr/mapster32.exe

run: demo
	cd $(DEMO_DIR) && ./ashveil-launcher

# One ctest run covers both builds: the Linux build's test tree includes the
# Windows build's tests, which run under Wine.
test: deps-test deps-windows
	$(MAKE) --no-print-directory build windows
	ctest --test-dir $(LINUX_DIR) --output-on-failure -j $(JOBS)

bench: deps-bench
	$(MAKE) --no-print-directory build windows
	cmake --build $(LINUX_DIR) --target bench
	$(LINUX_DIR)/bench/run-bench

# The fuzz targets of the command-line splitter and builder: built with
# clang and libFuzzer in build/fuzz, each run for FUZZ_SECONDS; what they find
# that reaches new code joins fuzz/corpus/, which `make test` runs as the
# tests fuzz_corpus.*. FUZZ_MINIMISE=1 shrinks the corpus to the fewest
# inputs that reach as much (see fuzz/run-fuzzers).
FUZZ_SECONDS ?= 60
.PHONY: fuzz deps-fuzz
deps-fuzz:
	@scripts/install-deps.sh fuzz
fuzz: deps-fuzz
	cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DASHVEIL_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)
	fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
