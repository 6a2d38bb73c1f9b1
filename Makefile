# make run   builds and starts the standalone application
# make test  builds everything and runs every test (headless)
# make install [PREFIX=/usr/local]  installs the plug-ins, the application and the composer
# make fuzz  runs every fuzz target for 10^7 executions [RUNS=..., WORKERS=3] and grows the kept corpus
BUILD ?= build
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: deps configure build tsan run test fuzz install clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	"$(BUILD)/Velto_artefacts/Release/Standalone/Tavrin VELTO"

# The engine's concurrency tests once more, under ThreadSanitizer, in a build of their own.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DVELTO_TSAN=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target velto_engine_concurrency_tests

test: build tsan
	@xvfb-run -a ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@ctest --test-dir $(TSAN_BUILD) --output-on-failure

fuzz: build
	@tests/fuzz/long-run.sh $(BUILD)

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

clean:
	rm -rf $(BUILD) $(TSAN_BUILD)
