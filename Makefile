# Thin front door over the CMake presets; CMakePresets.json holds the real build settings.
#   make demo | test | build | models | sounds | sanitize-test | bench | screenshots | web-check | format | clean
#   make test PRESET=ci        same, with warnings as errors

PRESET ?= release
ifeq ($(origin JOBS),undefined)
JOBS := $(shell nproc 2>/dev/null || echo 2)
endif
BUILD_DIR := build/$(PRESET)
# Debian 12's Google Benchmark (1.7) takes plain seconds here; the "0.05s" form came later.
BENCH_MIN_TIME ?= 0.05
SANITIZE_LOG := build/sanitize/Testing/Temporary/LastTest.log
SOURCE_DIRS := $(wildcard app client game platform tests bench tools)

# pipefail so that a failing ctest is not hidden behind a pipe.
SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c

.PHONY: all deps configure build demo test models sounds sanitize-test bench screenshots format clean web-check

all: build

deps:
	scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j$(JOBS)

# Only the program: the tests and benchmarks are built by `make test` and `make bench`.
demo: configure
	cmake --build --preset $(PRESET) -j$(JOBS) --target skykin
	$(BUILD_DIR)/skykin demo

# Regenerates assets/models/*.glb from tools/modelgen (the files are committed; a normal build
# does not need this).
models: configure
	cmake --build --preset $(PRESET) -j$(JOBS) --target modelgen
	$(BUILD_DIR)/tools/modelgen/modelgen --out assets/models

# Renders every game sound into assets/sounds/ with the generator (same input, same bytes).
sounds: configure
	cmake --build --preset $(PRESET) -j$(JOBS) --target sounds

test: build
	ctest --preset $(PRESET) --output-on-failure --no-tests=error -j$(JOBS)

# A sanitizer report aborts its test, so ctest fails; the log check also catches a report in
# a test whose failure was swallowed (a child process, a death test).
sanitize-test: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j$(JOBS)
	ctest --preset sanitize --output-on-failure --no-tests=error -j$(JOBS)
	@if grep -m 20 -E 'runtime error:|ERROR: (Address|Leak)Sanitizer' $(SANITIZE_LOG); then \
	    echo "sanitize-test: sanitizer report found in $(SANITIZE_LOG)" >&2; exit 1; fi

# Every bench/bench_*.cpp program, each benchmark run briefly: enough to see the ratios and to
# know the programs still work, not for careful measurement.
bench: build
	@found=0; for b in $(BUILD_DIR)/bench/bench_*; do \
	    [[ -f $$b && -x $$b ]] || continue; found=1; \
	    echo "== $$b"; $$b --benchmark_min_time=$(BENCH_MIN_TIME); \
	done; \
	(( found )) || echo "bench: no benchmark programs in $(BUILD_DIR)/bench"

# docs/screenshots/: the models' contact sheet, the gallery and moments of the game, each a
# scripted window run under Xvfb (scripts/screenshots).
screenshots: build
	scripts/screenshots $(BUILD_DIR)

# The WebAssembly build under node (docs/web.md): libraries, build, the demo and scenarios against
# the native build, the suite under node.
web-check: build
	NATIVE_BUILD=$(BUILD_DIR) scripts/web-ci

format:
	@command -v clang-format >/dev/null || { echo "format: clang-format not found (apt-get install clang-format)" >&2; exit 1; }
	$(if $(SOURCE_DIRS),find $(SOURCE_DIRS) -type f \( -name '*.h' -o -name '*.cpp' \) -print0 \
	    | xargs -0 -r clang-format -i --style=file)

clean:
	rm -rf build
