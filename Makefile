# make run   builds and starts the standalone application
# make test  builds everything and runs every test (headless)
# make install [PREFIX=/usr/local]  installs the plug-ins, the application and the composer
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: deps configure build run test install clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	"$(BUILD)/Velto_artefacts/Release/Standalone/Tavrin VELTO"

test: build
	@xvfb-run -a ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

clean:
	rm -rf $(BUILD)
