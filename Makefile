# make run   builds and starts the standalone application
# make test  builds everything and runs every test (headless)
# make install [PREFIX=/usr/local]  installs the plug-ins, the application and the composer
# make bench builds and runs the processor benchmark, in-process and through the VST3 wrapper
# make fuzz  runs every fuzz target for 10^7 executions [RUNS=..., WORKERS=3] and grows the kept corpus
BUILD ?= build
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: deps configure build tsan run test fuzz install bench clean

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

# VELTO beside a null plug-in of the same buses; the null plug-in is built only here.
VST3_HOST = $(BUILD)/tools/vst3-host/velto-vst3-host_artefacts/Release/velto-vst3-host
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target velto_processor_benchmark velto-vst3-host VeltoNull_VST3
	@"$(BUILD)/benchmarks/velto_processor_benchmark"
	@"$(VST3_HOST)" bench "$(BUILD)/Velto_artefacts/Release/VST3/Tavrin VELTO.vst3" \
		"$(BUILD)/benchmarks/null-plugin/VeltoNull_artefacts/Release/VST3/VELTO Null.vst3"

clean:
	rm -rf $(BUILD) $(TSAN_BUILD)
