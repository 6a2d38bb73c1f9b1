# make run        builds the standalone application (and only what it links) and starts it
# make test       installs what the tests need, builds everything and runs every test (headless)
# make build      builds everything: plug-ins, application, composer, tests, benchmarks, tools
# make install [PREFIX=/usr/local]  builds and installs the plug-ins, the application and the composer
# make uninstall  removes what the last make install wrote (its list: build/install_manifest.txt)
# make bench      builds and runs the processor benchmark, in-process and through the VST3 wrapper,
#                 and the idle standalone window against an empty framework window (under xvfb-run)
# make fuzz       runs every fuzz target for 10^7 executions [RUNS=..., WORKERS=3] and grows the kept corpus
# Build steps are quiet: their output goes to a log in the build folder, shown when a step fails.
BUILD ?= build
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
STANDALONE = $(BUILD)/Velto_artefacts/Release/Standalone/Tavrin VELTO

.PHONY: deps test-deps configure test-configure build tsan run test fuzz install uninstall bench clean

# $(call quietly,log name,folder,command): the command's output into folder/log name.log, shown
# (its end) only when the command fails.
quietly = mkdir -p "$(2)" && { $(3); } >"$(2)/$(1).log" 2>&1 || \
	{ tail -n 80 "$(2)/$(1).log"; echo "make: $(1) failed; the whole output is in $(2)/$(1).log" >&2; exit 1; }

# What the application needs to build and run; test-deps adds what the tests need.
deps:
	@scripts/install-deps.sh run
test-deps:
	@scripts/install-deps.sh test

# Without the test packages the tests are left out of the build (VELTO_TESTS=AUTO); the test
# targets switch them on for good.
configure: deps
	@$(call quietly,configure,$(BUILD),cmake -S . -B $(BUILD) $(CMAKE_FLAGS))
test-configure: test-deps
	@$(call quietly,configure,$(BUILD),cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DVELTO_TESTS=ON)

build: test-configure
	@echo "Building everything (output in $(BUILD)/build.log)"
	@$(call quietly,build,$(BUILD),cmake --build $(BUILD) -j $(JOBS))

run: configure
	@echo "Building the standalone application (output in $(BUILD)/build.log)"
	@$(call quietly,build,$(BUILD),cmake --build $(BUILD) -j $(JOBS) --target Velto_Standalone)
	"$(STANDALONE)"

# The engine's concurrency tests once more, under ThreadSanitizer, in a build of their own.
tsan: test-deps
	@$(call quietly,configure,$(TSAN_BUILD),cmake -S . -B $(TSAN_BUILD) -DVELTO_TSAN=ON -DVELTO_TESTS=ON -DCMAKE_BUILD_TYPE=Debug)
	@$(call quietly,build,$(TSAN_BUILD),cmake --build $(TSAN_BUILD) -j $(JOBS) --target velto_engine_concurrency_tests)

test: build tsan
	@xvfb-run -a ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@ctest --test-dir $(TSAN_BUILD) --output-on-failure

fuzz: build
	@tests/fuzz/long-run.sh $(BUILD)

# Only what is installed is built.
INSTALLED_TARGETS = Velto_VST3 Velto_LV2 Velto_Standalone velto-compose
install: configure
	@echo "Building the plug-ins, the application and the composer (output in $(BUILD)/build.log)"
	@$(call quietly,build,$(BUILD),cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS))
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

uninstall:
	@cmake -DMANIFEST="$(abspath $(BUILD))/install_manifest.txt" -P packaging/uninstall-velto.cmake

# VELTO beside a null plug-in of the same buses; the null plug-in is built only here.
VST3_HOST = $(BUILD)/tools/vst3-host/velto-vst3-host_artefacts/Release/velto-vst3-host
bench: test-configure
	@$(call quietly,build,$(BUILD),cmake --build $(BUILD) -j $(JOBS) --target velto_processor_benchmark velto-vst3-host VeltoNull_VST3 \
		velto_idle_window_cpu)
	@"$(BUILD)/benchmarks/velto_processor_benchmark"
	@"$(VST3_HOST)" bench "$(BUILD)/Velto_artefacts/Release/VST3/Tavrin VELTO.vst3" \
		"$(BUILD)/benchmarks/null-plugin/VeltoNull_artefacts/Release/VST3/VELTO Null.vst3"
	@xvfb-run -a "$(BUILD)/benchmarks/velto_idle_window_cpu"

clean:
	rm -rf $(BUILD) $(TSAN_BUILD)
