# The front door: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build build-programs run test asan lint clean package

all: build

deps:
	@tools/install-deps cli desktop

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The window and the companion alone: `make run` need not wait for the tests to build.
PROGRAMS = corvanel $(COMPANION)
build-programs: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

run: build-programs
	./$(BUILD)/corvanel

test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The Debian package, $(BUILD)/corvanel_<version>_<architecture>.deb, then lintian on it: its errors
# fail, its warnings are shown. The workbench page is built first and installed with it.
package: web build
	cmake -S . -B $(BUILD) -DCORVANEL_WORKBENCH_PAGE=$(abspath $(WEB_BUILD))
	cmake --build $(BUILD) -j $(JOBS) --target package
	lintian --display-info --tag-display-limit 0 $(BUILD)/corvanel_*.deb

# The trees that join each target into one source are built by ninja: it compiles a target's one
# source while the targets that it links are still being built, where make would wait for them.
UNITY_FLAGS = -G Ninja -DCORVANEL_UNITY=ON
# $(call ninja-tree,directory): a tree that make's generator configured is configured anew, since
# cmake refuses to change a tree's generator in place. The Makefile's flags say all it holds.
define ninja-tree
	@grep -qsx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(1)/CMakeCache.txt || rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles
endef

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, halting on the first report.
# One clang build serves them and the fuzz targets. -O1 runs the longest tests about twice as fast
# as -O0, and line tables are all that the reports' stacks read. Each GoogleTest program runs as one
# test: the sanitizers' start-up would otherwise be paid once per case.
ASAN_BUILD ?= build-asan
SANITIZE_FLAGS = -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCORVANEL_SANITIZE=address,undefined \
  -DCORVANEL_FUZZ=ON $(UNITY_FLAGS) -DCORVANEL_TESTS_PER_PROGRAM=ON -DCORVANEL_WERROR=ON
.PHONY: sanitize-configure
sanitize-configure: deps
	@tools/install-deps fuzz
	$(call ninja-tree,$(ASAN_BUILD))
	cmake -S . -B $(ASAN_BUILD) $(SANITIZE_FLAGS)

asan: sanitize-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# Format, clang-tidy and cppcheck on the project's own code.
lint: build
	@tools/install-deps lint
	JOBS=$(JOBS) tools/lint $(BUILD)

# The speed proof: the benchmark table with its ratios, then the window's figures under Xvfb.
# The benchmarks join the normal build directory but stay out of `all`, so the tests never
# build them.
BENCH_FLAGS ?= --benchmark_repetitions=5
.PHONY: bench
bench: deps
	@tools/install-deps bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCORVANEL_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target bench-programs
	./$(BUILD)/corvanel-bench $(BENCH_FLAGS)
	bench/window-figures $(BUILD)

# The robustness proof: every fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer,
# each run for FUZZ_SECONDS on a scratch copy of its seed corpus; any crash or report fails. They
# are built in the sanitizer build of `make asan`, which builds them too; alone, this builds only
# them.
FUZZ_SECONDS ?= 30
FUZZ_TARGETS ?= fuzz_parse fuzz_extended_text fuzz_design_run fuzz_build_sheet
.PHONY: fuzz
fuzz: sanitize-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzz_targets
	fuzz/run-fuzzers $(ASAN_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The software 80-bit arithmetic, proven three ways. check-extended: SoftExtended against the x87
# unit, bit for bit and fault for fault, over ten million operand pairs per operation. test-soft:
# every Qt-free test with Extended on the software path. test-aarch64: the same suite
# cross-compiled for aarch64 and run under qemu. Both then print a transcript of whole design runs
# (report lines, error messages, value-file bytes) and a digest of a replayed operand stream, and
# run the command-line companion where it exists; each must match the x87 build's byte for byte.
SOFT_BUILD ?= build-soft
AARCH64_BUILD ?= build-aarch64
DIFFERENTIAL_PAIRS ?= 10000000
AARCH64_TOOLCHAIN = $(CURDIR)/cmake/aarch64-linux-gnu.cmake
AARCH64_GTEST = $(CURDIR)/$(AARCH64_BUILD)/googletest-install
AARCH64_RUN = qemu-aarch64 -L /usr/aarch64-linux-gnu
# Both are optimised as the x87 build is (-O2), without the debug information that slows their
# compile and that only a debugger would read, and with each test program compiled as one source
# and run as one test.
COMPARISON_FLAGS = -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  $(UNITY_FLAGS) -DCORVANEL_TESTS_PER_PROGRAM=ON
.PHONY: check-extended test-soft test-aarch64 x87-reference

check-extended: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target soft_extended_differential_tests
	CORVANEL_DIFFERENTIAL_PAIRS=$(DIFFERENTIAL_PAIRS) ./$(BUILD)/numtext/tests/soft_extended_differential_tests

# Where the command-line companion is part of the tree, its run with the start values (report and
# both value files) is compared too.
COMPANION := $(if $(wildcard cli/CMakeLists.txt),corvanel-design)

# $(call companion-run,build directory,runner): that run, in a directory of its own.
define companion-run
	@if [ -n "$(COMPANION)" ]; then \
	  rm -rf $(1)/companion && mkdir -p $(1)/companion && \
	  (cd $(1)/companion && $(2) $(abspath $(1))/corvanel-design > report.txt); fi
endef

# The reference outputs, from the x87 build.
x87-reference: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target design_transcript extended_replay $(COMPANION)
	./$(BUILD)/run/tests/design_transcript > $(BUILD)/design_transcript.txt
	./$(BUILD)/numtext/tests/extended_replay > $(BUILD)/extended_replay.txt
	$(call companion-run,$(BUILD),)

# $(call same-as-x87,build directory,runner): the outputs of that build against the reference.
define same-as-x87
	$(2) $(1)/run/tests/design_transcript > $(1)/design_transcript.txt
	diff -a $(BUILD)/design_transcript.txt $(1)/design_transcript.txt
	$(2) $(1)/numtext/tests/extended_replay > $(1)/extended_replay.txt
	diff -a $(BUILD)/extended_replay.txt $(1)/extended_replay.txt
	$(call companion-run,$(1),$(2))
	@if [ -n "$(COMPANION)" ]; then diff -r $(BUILD)/companion $(1)/companion; fi
	@echo "$(1): report lines, value files and replay digests identical to the x87 build's"
endef

test-soft: x87-reference
	$(call ninja-tree,$(SOFT_BUILD))
	cmake -S . -B $(SOFT_BUILD) $(COMPARISON_FLAGS) -DCORVANEL_SOFT_EXTENDED=ON -DCORVANEL_WINDOW=OFF \
	  -DCORVANEL_WERROR=ON
	cmake --build $(SOFT_BUILD) -j $(JOBS)
	ctest --test-dir $(SOFT_BUILD) --output-on-failure --no-tests=error -j $(JOBS)
	$(call same-as-x87,$(SOFT_BUILD),)

# GoogleTest is built from Debian's sources with the cross compiler and installed beside the build.
test-aarch64: x87-reference
	@tools/install-deps aarch64
	cmake -S /usr/src/googletest -B $(AARCH64_BUILD)/googletest -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(AARCH64_TOOLCHAIN) -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=$(AARCH64_GTEST)
	cmake --build $(AARCH64_BUILD)/googletest -j $(JOBS) --target install
	$(call ninja-tree,$(AARCH64_BUILD)/corvanel)
	cmake -S . -B $(AARCH64_BUILD)/corvanel -DCMAKE_TOOLCHAIN_FILE=$(AARCH64_TOOLCHAIN) $(COMPARISON_FLAGS) \
	  -DGTest_DIR=$(AARCH64_GTEST)/lib/cmake/GTest -DCORVANEL_WINDOW=OFF -DCORVANEL_WERROR=ON
	cmake --build $(AARCH64_BUILD)/corvanel -j $(JOBS)
	ctest --test-dir $(AARCH64_BUILD)/corvanel --output-on-failure --no-tests=error -j $(JOBS)
	$(call same-as-x87,$(AARCH64_BUILD)/corvanel,$(AARCH64_RUN))

# The workbench, the web face: the engine compiled by emscripten on the software 80-bit path, with
# only the rooms the page needs, placed into one page in $(WEB_BUILD) that opens from file://.
# GoogleTest is built with emscripten too, since the rooms' tests are part of their build files.
# Debian's emcc finds acorn through NODE_PATH; cmake is given the toolchain file itself, because
# emcmake hands node a flag that it refuses.
WEB_BUILD ?= $(BUILD)/web
WASM_BUILD ?= build-wasm
WASM_TOOLCHAIN = /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
WASM_GTEST = $(CURDIR)/$(WASM_BUILD)/googletest-install
WEB_ENV = NODE_PATH=/usr/share/nodejs
.PHONY: web test-web test-node
web:
	@tools/install-deps web
	$(WEB_ENV) cmake -S /usr/src/googletest -B $(WASM_BUILD)/googletest -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(WASM_TOOLCHAIN) -DCMAKE_CXX_FLAGS=-fexceptions -DBUILD_GMOCK=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(WASM_GTEST)
	$(WEB_ENV) cmake --build $(WASM_BUILD)/googletest -j $(JOBS) --target install
	$(call ninja-tree,$(WASM_BUILD)/corvanel)
	$(WEB_ENV) cmake -S . -B $(WASM_BUILD)/corvanel -DCMAKE_TOOLCHAIN_FILE=$(WASM_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	  -DGTest_DIR=$(WASM_GTEST)/lib/cmake/GTest -DCORVANEL_WEB=ON -DCORVANEL_SOFT_EXTENDED=ON \
	  -DCORVANEL_WINDOW=OFF -DCORVANEL_WERROR=ON $(UNITY_FLAGS)
	$(WEB_ENV) cmake --build $(WASM_BUILD)/corvanel -j $(JOBS) --target corvanel_web_engine
	node web/tools/assemble-page.mjs $(WASM_BUILD)/corvanel/web/engine.js web/page $(WEB_BUILD)

# The page in Debian's chromium, headless, held to the native companion byte for byte; axe-core
# and the console too. The test tools come pinned from web/package-lock.json.
test-web: web $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target corvanel-design
	cd web && npm ci --ignore-scripts --no-audit --no-fund
	cd web && WORKBENCH=$(abspath $(WEB_BUILD)) COMPANION=$(abspath $(BUILD))/corvanel-design \
	  node --test tests/workbench.test.mjs tests/parts.test.mjs

# The engine's own tests, in the page's tree with its compiled rooms, run by ctest under node. The
# tests that need what emscripten's C library lacks are left out by name in
# cmake/NodePrograms.cmake.
test-node: deps web
	$(WEB_ENV) cmake --build $(WASM_BUILD)/corvanel -j $(JOBS)
	ctest --test-dir $(WASM_BUILD)/corvanel --output-on-failure --no-tests=error -j $(JOBS)

clean:
	rm -rf build build-asan build-wasm
