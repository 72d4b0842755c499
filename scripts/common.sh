# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

QOR8_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
  libbenchmark-dev fonts-dejavu-core xvfb xauth xdotool)

qor8_missing_packages() {
  local p missing=()
  for p in "${QOR8_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

qor8_install_packages() {
  local missing
  missing=$(qor8_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Qor-8 needs these packages; install them as root, then run this again:" >&2
    echo "  apt-get update && apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing >/dev/null
}

# What the operator runs: the launcher, the three controllers and the simulated card. The
# tests, fuzz replays and benchmarks are built by ./test.sh.
QOR8_PROGRAM_TARGETS=(Qor8 Qor8Tam Qor8Mok Qor8Jov daqx-sim)

# qor8_configure BUILD_DIR [extra cmake args...]
qor8_configure() {
  local dir=$1; shift
  cmake -S "$QOR8_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# qor8_build BUILD_DIR [targets...]: the targets named, or every target.
qor8_build() {
  local dir=$1; shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}
