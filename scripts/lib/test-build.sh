# The Linux build that runs every test: Debug at -O1 with AddressSanitizer,
# UndefinedBehaviorSanitizer and warnings as errors, configurator included.
# Sourced by scripts/test.sh, which runs its tests, and by
# scripts/test-windows.sh, whose image comparison runs its raduvaviri-cli.
#
#   configure_test_build DIR   configures DIR (quietly), or sets an older
#                              configuration of DIR to this one

configure_test_build() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DCMAKE_CXX_FLAGS=-Werror -DRADUVAVIRI_SANITIZE=ON >/dev/null
}
