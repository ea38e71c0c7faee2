# Entry points. Each installs what it needs first (scripts/setup), then builds.
PRESET ?= release
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: all setup configure build demo test dist clean

all: build

setup:
	./scripts/setup

configure: setup
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake --preset $(PRESET); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target fretwerk-render
	mkdir -p out
	$(BUILD)/fretwerk-render -o out/demo.wav

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

dist: build
	./scripts/dist $(BUILD)

clean:
	rm -rf build dist out
