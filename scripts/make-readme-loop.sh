#!/usr/bin/env bash
# make-readme-loop.sh [BUILD_DIR]: the animated picture at the top of the
# README. Builds lumivortex-render in BUILD_DIR (default build/release),
# renders frames 300..390 at 640 x 360 with seed 7 into a temporary
# directory, and encodes them with img2webp as an endless lossy loop at
# 30 frames per second into docs/pictures/lumivortex-loop.webp. Every run
# renders the same frames; the file must stay small enough for a README.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
first=300 last=390 size=640x360 seed=7
out=docs/pictures/lumivortex-loop.webp
max_bytes=$((2 * 1024 * 1024))

./scripts/install-deps.sh
mkdir -p "$(dirname "$build_dir")"
./scripts/build.sh "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- lumivortex-render

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
# The renderer starts at frame 1, so the frames before the loop are
# rendered too and dropped.
"$build_dir/tools/render/lumivortex-render" --frames "$last" --size "$size" --seed "$seed" --out "$frames"

# 33 ms a frame is the animation's 30 frames per second; -loop 0 repeats
# forever; one -lossy -q 70 before the first frame holds for every frame.
inputs=()
for ((frame = first; frame <= last; frame++)); do
  inputs+=("$frames/$(printf 'frame_%06d.png' "$frame")")
done
img2webp -loop 0 -lossy -q 70 -d 33 "${inputs[@]}" -o "$frames/loop.webp"

bytes=$(stat -c %s "$frames/loop.webp")
if ((bytes > max_bytes)); then
  echo "FAILED: the loop is $bytes bytes, over the $max_bytes allowed; $out is unchanged" >&2
  exit 1
fi
cp "$frames/loop.webp" "$out"
echo "$out: $bytes bytes, $((last - first + 1)) frames"
