# Two commands for a newcomer: `make run` builds and starts the program,
# `make test` installs what the tests need when it is missing, then builds
# and runs every test.
#
# `make run` builds the interactive program alone: it needs only CMake, a
# C++ compiler and Ninja or Make, not GoogleTest. Ninja is used when it is
# there. CMAKE_FLAGS adds options to the first configure of $(BUILD).
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR ?= $(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles)
CMAKE_FLAGS ?=

.PHONY: all build run test sanitize bench install clean

all: build

$(BUILD)/CMakeCache.txt:
	@command -v cmake >/dev/null || { echo "make run needs CMake and a C++ compiler (Debian: sudo apt-get install cmake g++ make)"; exit 1; }
	cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kartovan
	./$(BUILD)/kartovan

# The configure runs again, so that packages installed since the last one
# are found; the tests are then required.
test:
	bash scripts/install-test-dependencies.sh
	$(MAKE) --no-print-directory $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DKARTOVAN_REQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize:
	bash scripts/install-test-dependencies.sh
	cmake -S . -B build-sanitize -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DKARTOVAN_SANITIZE=ON -DKARTOVAN_REQUIRE_TESTS=ON
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B build-bench -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DKARTOVAN_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/*_bench; do $$b; done

# The programs, manual pages, samples and bash completion under $(PREFIX).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) build-sanitize build-bench
