# Ashveil Launcher: the commands a newcomer needs.
#   make run      build and start the launcher in a demo game folder
#   make run-wine the same with Windows stand-in tools, started through Wine
#   make test     build everything (Linux and Windows) and run every test
#   make build    build the Linux launcher: build/linux/ashveil-launcher
#   make windows  cross-build build/windows/Ashveil Launcher.exe
#   make bench    run the benchmarks and print their table
#   make sanitize build the sanitiser build of the core, platform and window tests
#   make fuzz     fuzz the command-line splitter and builder, FUZZ_SECONDS each
#   make release  write the Linux tarball and the Windows zip into build/release
#   make check-fresh  run each of make run, make test and make release in a
#                 fresh Debian 12 root, and the tarball in bare Debian 12 and 13
#   make format   format our C++ files with clang-format (.clang-format)
#   make check-format  say which of them `make format` would change, and fail
#                 if there are any
# Each target installs the Debian packages it needs first, and no more: a
# target's configure step finds everything it asks for, or stops.

# The build folders and their settings live in CMakePresets.json: three
# folders (build/linux, build/windows, build/sanitize), and presets that say
# what each target turns on in them (linux-tests, linux-release, ...); these
# targets are thin calls of them. CMAKE_FLAGS passes extra settings to the
# configure step, e.g. the maker's web settings (see README.md).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
LINUX_DIR := build/linux
DEMO_DIR := build/demo
CMAKE_FLAGS ?=

.PHONY: all build windows sanitize run demo test bench clean
.PHONY: deps-build deps-test deps-windows deps-wine deps-bench

all: build

deps-build:
	@scripts/install-deps.sh build
deps-test:
	@scripts/install-deps.sh build test windows wine release
deps-windows:
	@scripts/install-deps.sh build windows
deps-wine:
	@scripts/install-deps.sh build windows wine
deps-bench:
	@scripts/install-deps.sh build windows wine bench

build: deps-build
	cmake --preset linux $(CMAKE_FLAGS)
	cmake --build --preset linux -j $(JOBS)

windows: deps-windows
	cmake --preset windows $(CMAKE_FLAGS)
	cmake --build --preset windows -j $(JOBS)

# The core, platform and window tests once more, built with AddressSanitizer
# and UndefinedBehaviorSanitizer; `make test` runs them with the rest.
sanitize: deps-test
	cmake --preset sanitize $(CMAKE_FLAGS)
	cmake --build --preset sanitize -j $(JOBS)

# A game folder of its own: the launcher beside a distr/ folder whose two
# stand-in tools print what they were handed to this terminal.
demo: build
	mkdir -p $(DEMO_DIR)/distr $(DEMO_DIR)/Data
	cp $(LINUX_DIR)/ashveil-launcher $(DEMO_DIR)/
	cp $(LINUX_DIR)/tests/stand_in/stand_in_tool $(DEMO_DIR)/distr/eduke32.exe
	cp $(LINUX_DIR)/tests/stand_in/stand_in_tool $(DEMO_DIR)/distr/mapster32.exe

run: demo
	cd $(DEMO_DIR) && ./ashveil-launcher

# The same flow with Windows tools: build/demo-wine's distr/ holds the
# MinGW-built stand-in, which the launcher starts through Wine when Play or
# Mapster32 is clicked, in a Wine prefix of the demo's own (Wine makes it at
# the first click, after the launcher has ended). The stand-in writes what
# its C runtime received to tool-record.txt, shown here once it has run.
DEMO_WINE_DIR := build/demo-wine
WINDOWS_STAND_IN := build/windows/tests/stand_in/stand_in_tool.exe
.PHONY: demo-wine run-wine
demo-wine: deps-wine build windows
	mkdir -p $(DEMO_WINE_DIR)/distr $(DEMO_WINE_DIR)/Data
	cp $(LINUX_DIR)/ashveil-launcher $(DEMO_WINE_DIR)/
	cp $(WINDOWS_STAND_IN) $(DEMO_WINE_DIR)/distr/eduke32.exe
	cp $(WINDOWS_STAND_IN) $(DEMO_WINE_DIR)/distr/mapster32.exe

run-wine: demo-wine
	rm -f $(DEMO_WINE_DIR)/tool-record.txt
	cd $(DEMO_WINE_DIR) && WINEPREFIX="$$PWD/wine-prefix" WINEDEBUG=-all \
	  WINEDLLOVERRIDES="mscoree,mshtml=" \
	  ASHVEIL_STAND_IN_RECORD="Z:$$(pwd | tr / '\\')\\tool-record.txt" ./ashveil-launcher
	@echo "Waiting up to two minutes for the tool under Wine (a new prefix takes a while)..."
	@for i in $$(seq 1 240); do [ -f $(DEMO_WINE_DIR)/tool-record.txt ] && break; sleep 0.5; done
	@cat $(DEMO_WINE_DIR)/tool-record.txt 2>/dev/null || echo "No tool ran."

# One ctest run covers every build: the Linux build's test tree includes the
# Windows build's tests, which run under Wine, and the sanitiser build's.
# The three folders are configured and built first, in any order (the
# Linux one first here): none of them looks at another while it is
# configured, and a folder that is missing when ctest runs is a failing
# test, not a shorter run.
test: deps-test
	cmake --preset linux-tests $(CMAKE_FLAGS)
	cmake --build --preset linux-tests -j $(JOBS)
	cmake --preset sanitize $(CMAKE_FLAGS)
	cmake --build --preset sanitize -j $(JOBS)
	cmake --preset windows-tests $(CMAKE_FLAGS)
	cmake --build --preset windows-tests -j $(JOBS)
	ctest --preset linux -j $(JOBS)

bench: deps-bench
	cmake --preset windows-bench $(CMAKE_FLAGS)
	cmake --build --preset windows-bench -j $(JOBS)
	cmake --preset linux-bench $(CMAKE_FLAGS)
	cmake --build --preset bench -j $(JOBS)
	$(LINUX_DIR)/bench/run-bench

# The fuzz targets of the command-line splitter and builder: built with
# clang and libFuzzer in build/fuzz (preset fuzz), each run for FUZZ_SECONDS; what they find
# that reaches new code joins fuzz/corpus/, which `make test` runs as the
# tests fuzz_corpus.*. FUZZ_MINIMISE=1 shrinks the corpus to the fewest
# inputs that reach as much (see fuzz/run-fuzzers).
FUZZ_SECONDS ?= 60
.PHONY: fuzz deps-fuzz
deps-fuzz:
	@scripts/install-deps.sh fuzz
fuzz: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# The release archives, written by cpack in the Linux build into
# build/release/. The settings step refuses the example web settings before
# anything is built; the packaging checks (which take the metainfo's
# screenshot) run before cpack, and the release is then built again from
# the commit in other folders, with the same settings, and must give the
# same bytes.
RELEASE_DIR := build/release
RELEASE_SETTINGS := $(LINUX_DIR)/packaging/release-settings.txt
.PHONY: release check-fresh deps-release deps-fresh
deps-release:
	@scripts/install-deps.sh build windows release
deps-fresh:
	@scripts/install-deps.sh fresh
release: deps-release
	cmake --preset linux-release $(CMAKE_FLAGS)
	cmake --preset windows $(CMAKE_FLAGS)
	cmake -DLINUX_BUILD=$(LINUX_DIR) -DWINDOWS_BUILD=build/windows -DOUTPUT=$(RELEASE_SETTINGS) \
	  -P packaging/release_settings.cmake
	cmake --build --preset windows -j $(JOBS)
	cmake --build --preset linux-release -j $(JOBS)
	ctest --preset packaging -j $(JOBS)
	rm -rf $(RELEASE_DIR)
	cd $(LINUX_DIR) && cpack
	cp $(LINUX_DIR)/packaging/org.ashveil.Launcher-*.png $(RELEASE_DIR)/
	tests/packaging/reproducible-build $(RELEASE_DIR) $(RELEASE_SETTINGS) $(JOBS)

# The C++ files we write, in the style of .clang-format. The generated
# header in assets/ is left as the generator writes it. clang-format is
# Debian 12's (14): another version may break a line elsewhere.
FORMAT_FILES := git ls-files -z '*.cpp' '*.h' ':(exclude)assets/'
.PHONY: format check-format deps-format
deps-format:
	@scripts/install-deps.sh format
format: deps-format
	$(FORMAT_FILES) | xargs -0 clang-format -i
check-format: deps-format
	@out=$$($(FORMAT_FILES) | xargs -0 clang-format --dry-run -Werror 2>&1) && \
	  { echo "check-format: every C++ file is formatted."; exit 0; }; \
	  echo "$$out"; \
	  found=$$(echo "$$out" | grep -a 'Wclang-format-violations'); \
	  [ -n "$$found" ] || exit 1; \
	  files=$$(echo "$$found" | cut -d: -f1 | sort -u | wc -l); \
	  echo "check-format: $$(echo "$$found" | wc -l) places in $$files files are not formatted; make format formats them."; \
	  exit 1

# Each of the README's commands in a bare Debian 12 root of its own that
# starts with nothing but make, and the Linux tarball in bare Debian 12 and
# 13 roots; see scripts/check-fresh.
check-fresh: deps-fresh
	scripts/check-fresh

clean:
	rm -rf build
