# Set-up, build and test on a fresh Debian machine. See README.md.
BUILD    := $(CURDIR)/build
NATIVE   := $(BUILD)/native
WIN      := $(BUILD)/win
FUZZ     := $(BUILD)/fuzz
PREFIX   := $(BUILD)/wineprefix
JOBS     ?= $(shell nproc)

export WINEPREFIX := $(PREFIX)
export WINEDEBUG  := -all

.PHONY: all deps configure build native win fuzz prefix test run bench clean

all: build

deps:
	@tools/install-deps.sh

$(NATIVE)/CMakeCache.txt: | deps
	cmake -S . -B $(NATIVE) -DSX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null

$(WIN)/CMakeCache.txt: | deps
	cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(FUZZ)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DSX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

configure: $(NATIVE)/CMakeCache.txt $(WIN)/CMakeCache.txt $(FUZZ)/CMakeCache.txt

native: $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j$(JOBS)

win: $(WIN)/CMakeCache.txt
	cmake --build $(WIN) -j$(JOBS)

fuzz: $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j$(JOBS)

build: native win fuzz

prefix: | deps
	@tools/wine-prefix.sh $(PREFIX)

test: build prefix
	@tools/run-tests.sh

run: win prefix
	@tools/run-demo.sh

bench: build prefix
	@tools/run-bench.sh

clean:
	rm -rf $(BUILD)
