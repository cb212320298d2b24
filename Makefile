# The user's entry points. `make demo` and `make test` work on a fresh
# machine: each installs the Debian packages it misses first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build octave demo test bench fuzz package clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps-test $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The Octave modules and what goes on the path beside them, in build/octave,
# by the toolbox's build function alone (no CMake, no test libraries).
# Rebuilt when a file of modules.txt's folders, or of gateways/, toolbox/ or
# toolbox/private/, changes.
MODULE_ITEMS := $(shell awk '$$1 == "module" { for (i = 4; i <= NF; i++) print $$i }' modules.txt)
MODULE_INPUTS := modules.txt flags.txt $(wildcard gateways/* toolbox/*.m toolbox/private/*.m) \
  $(sort $(foreach item,$(MODULE_ITEMS),$(wildcard $(item)/*.?pp $(dir $(item))*.?pp)))

octave: $(BUILD_DIR)/octave/.built

# Absolute paths: buildModules changes folder while it compiles, and Octave
# would warn at every path update about a relative entry it cannot find.
$(BUILD_DIR)/octave/.built: $(MODULE_INPUTS) | deps-demo
	octave-cli --no-history --no-gui --norc --path "$(CURDIR)/toolbox" \
	  --eval "buildModules('$(abspath $(BUILD_DIR))/octave')"
	touch $@

demo: deps-demo octave
	octave-cli --no-history --no-gui --norc --path $(BUILD_DIR)/octave --path toolbox/demo \
	  --eval "coarseningDemo('$(BUILD_DIR)')"

# The Octave package, build/coarsen-<version>.tar.gz, for pkg install: its
# src/Makefile builds the modules with mkoctfile (no CMake, no test libraries).
package:
	scripts/make-package.sh . $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps-bench $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)
	scripts/run-benchmarks.sh $(BUILD_DIR)

# Every fuzz target for longer: FUZZ_SECONDS each (default 600). The
# targets are the fuzz_<name> programs that tests/fuzz/CMakeLists.txt builds.
FUZZ_SECONDS ?= 600
fuzz: build
	tests/fuzz/run_fuzzers.sh build $(BUILD_DIR)/fuzz
	for binary in $(BUILD_DIR)/fuzz/fuzz_*; do \
	  [ -f "$$binary" ] && [ -x "$$binary" ] || continue; \
	  target=$${binary##*/fuzz_}; \
	  FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run_fuzzers.sh run $(BUILD_DIR)/fuzz $$target -1 $$(date +%s) || exit 1; \
	done

deps-%:
	@scripts/install-deps.sh $*

clean:
	rm -rf $(BUILD_DIR)
