# Thin front door over the CMake presets; CMakePresets.json holds the real build settings.
#   make demo | test | build | models | world | sounds | sanitize-test | bench | screenshots | web-check | web | web-smoke | format | clean
#   make test PRESET=ci        same, with warnings as errors (PRESET=clang: built with clang)
#   make tidy | format-check | fuzz [FUZZ_SECONDS=300]

PRESET ?= release
ifeq ($(origin JOBS),undefined)
JOBS := $(shell nproc 2>/dev/null || echo 2)
endif
BUILD_DIR := build/$(PRESET)
# Debian 12's Google Benchmark (1.7) takes plain seconds here; the "0.05s" form came later.
BENCH_MIN_TIME ?= 0.05
SANITIZE_LOG := build/sanitize/Testing/Temporary/LastTest.log
SOURCE_DIRS := $(wildcard app client game platform tests bench tools fuzz)

# pipefail so that a failing ctest is not hidden behind a pipe.
SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c

.PHONY: all deps configure build demo test models world sounds sanitize-test bench screenshots format format-check tidy fuzz clean web-check web web-smoke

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

# Regenerates the game scene (assets/scenes/game.json, game/world.json, game/levels/*.json and the
# heightmap game/terrain.png) from tools/worldgen; the files are committed, like the models.
world: configure
	cmake --build --preset $(PRESET) -j$(JOBS) --target worldgen
	$(BUILD_DIR)/tools/worldgen/worldgen --out assets/scenes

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
# know the programs still work, not for careful measurement. A program that misses a target
# (prints MISSED, exits 1) is run once more, since a burst of a neighbour's load on a shared
# machine can cost one run a target (seen: 1.52 against 1.50 under a load of 96 on 15 cores,
# 1.41 and 1.45 a minute later); missed twice, or failing otherwise, fails the target, after all
# of them ran.
bench: build
	@found=0; failed=(); for b in $(BUILD_DIR)/bench/bench_*; do \
	    [[ -f $$b && -x $$b ]] || continue; found=1; \
	    echo "== $$b"; \
	    if ! $$b --benchmark_min_time=$(BENCH_MIN_TIME); then \
	        echo "== $$b again: a target was missed or it failed"; \
	        $$b --benchmark_min_time=$(BENCH_MIN_TIME) || failed+=("$$(basename $$b)"); \
	    fi; \
	done; \
	(( found )) || echo "bench: no benchmark programs in $(BUILD_DIR)/bench"; \
	if (( $${#failed[@]} )); then echo "bench: missed a target or failed: $${failed[*]}" >&2; exit 1; fi

# docs/screenshots/: the models' contact sheet, the gallery and moments of the game, each a
# scripted window run under Xvfb (scripts/screenshots).
screenshots: build
	scripts/screenshots $(BUILD_DIR)

# The WebAssembly build under node (docs/web.md): libraries, build, the demo and scenarios against
# the native build, the suite under node.
web-check: build
	NATIVE_BUILD=$(BUILD_DIR) scripts/web-ci

# The browser page in build/web (docs/web.md): serve the folder and open index.html.
web:
	scripts/build-web --page

# The page in headless Chromium, played from the menu into Level 1 by keyboard and by touch,
# with its saved game, the one-writer rule and its figures (screenshots in build/web-smoke/).
web-smoke: web
	scripts/web-smoke

format:
	@command -v clang-format >/dev/null || { echo "format: clang-format not found (apt-get install clang-format)" >&2; exit 1; }
	$(if $(SOURCE_DIRS),find $(SOURCE_DIRS) -type f \( -name '*.h' -o -name '*.cpp' \) -print0 \
	    | xargs -0 -r clang-format -i --style=file)

# Changes nothing; fails on a file that `make format` would change.
format-check:
	scripts/check-format

# clang-tidy with .clang-tidy over the project's sources, from the clang build's compile commands.
tidy: deps
	cmake --preset clang
	scripts/tidy build/clang

# Every fuzz target under libFuzzer with ASan+UBSan for FUZZ_SECONDS each, all at once, against
# Recast/Detour and Bullet built instrumented from Debian's sources (docs/fuzzing.md).
FUZZ_SECONDS ?= 300
fuzz: deps
	scripts/fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)
	scripts/fuzz $(FUZZ_SECONDS) build/fuzz

clean:
	rm -rf build
