# The two commands a new user needs: `make run` and `make test`. Everything else is for developers.
.PHONY: run test screens deps configure build package check-asan check-tsan lint bench fuzz clean format

ARGS ?=

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset release >/dev/null

build: configure
	@cmake --build --preset release

run: build
	./build/release/src/app/tarkamon $(ARGS)

test: build
	@ctest --preset release

# The Debian package, from the release build: build/release/tarkamon_<version>_<arch>.deb.
package: build
	@cmake --build --preset release --target packaging_screenshots
	@cmake --build --preset release --target package

# Rewrites the reference pictures of the key screens (tests/reference/pictures) from what the build renders now:
# after a change to the look was looked at. `make test` holds the screens to these pictures.
screens: build
	@TARKAMON_WRITE_REFERENCE=1 ./build/release/tests/reference/screen_reference_test --gtest_brief=1 \
	  --gtest_filter='KeyScreens/*'

check-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan

# The programs whose tests cross threads: HTTP, WebSocket, content loader, analytics writer, the backend embedded and
# live, the REST client against it.
TSAN_TESTS = engine_http_test engine_websocket_test engine_content_test engine_analytics_test server_integration_test \
             server_live_test net_rest_test net_rest_timeout_test net_socket_test

check-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do p=$$(find build/tsan/tests -type f -name $$t | head -1); echo "== $$t"; \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $$p --gtest_brief=1 || exit 1; done

bench: build
	@cmake --build --preset release --target benchmarks
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzzers
	@for f in build/fuzz/fuzz/fuzz_*; do echo "== $$f"; $$f -max_total_time=60 -timeout=5 -rss_limit_mb=2048 || exit 1; done

# The platform layer's naming rules (src/engine/.clang-tidy, docs/naming.md) over every engine source.
lint: configure
	@find src/engine -name '*.cpp' | xargs -P $$(nproc) -n 4 clang-tidy -p build/release --quiet \
	  --extra-arg=-Wno-unknown-warning-option 2>/dev/null | grep -E "error:" && exit 1 || echo "lint: naming rules hold"

format:
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build
