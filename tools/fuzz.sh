#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang under AddressSanitizer and UBSan in build-fuzz/ and runs
# each for a bounded time (seconds, default 60): bash tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash tools/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVEX_BUILD_FUZZ=ON -DORVEX_SANITIZE=ON -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)"

# Seed inputs made here with the ffmpeg tool, so that the readers are reached from the start.
seeds=build-fuzz/corpus
mkdir -p "$seeds/fuzz_WavFuzz" "$seeds/fuzz_OggFuzz"
ff="ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=500:duration=0.05"
[ -e "$seeds/fuzz_WavFuzz/seed16.wav" ] || $ff -ac 2 "$seeds/fuzz_WavFuzz/seed16.wav"
[ -e "$seeds/fuzz_WavFuzz/seed8.wav" ] || $ff -ac 1 -c:a pcm_u8 "$seeds/fuzz_WavFuzz/seed8.wav"
[ -e "$seeds/fuzz_WavFuzz/seedf.wav" ] || $ff -ac 2 -c:a pcm_f32le "$seeds/fuzz_WavFuzz/seedf.wav"
[ -e "$seeds/fuzz_OggFuzz/seed.ogg" ] || $ff -c:a libvorbis "$seeds/fuzz_OggFuzz/seed.ogg"
# Small pictures of each library-backed format, made with ImageMagick and the libraries' tools.
for h in PNGFuzz JPEGFuzz JPEG2000Fuzz WebPFuzz GIFFuzz TIFFFuzz; do mkdir -p "$seeds/fuzz_$h"; done
src="$seeds/source.png"
[ -e "$src" ] || convert -size 24x16 -seed 1 plasma: -depth 8 -alpha set -channel A -fx 'i/w' +channel "$src"
[ -e "$seeds/fuzz_PNGFuzz/rgba.png" ] || convert "$src" "$seeds/fuzz_PNGFuzz/rgba.png"
[ -e "$seeds/fuzz_PNGFuzz/palette.png" ] || convert "$src" -colors 16 PNG8:"$seeds/fuzz_PNGFuzz/palette.png"
[ -e "$seeds/fuzz_PNGFuzz/adam7.png" ] || convert "$src" -depth 16 -interlace PNG "$seeds/fuzz_PNGFuzz/adam7.png"
[ -e "$seeds/fuzz_JPEGFuzz/base.jpg" ] || convert "$src" -quality 80 "$seeds/fuzz_JPEGFuzz/base.jpg"
[ -e "$seeds/fuzz_JPEGFuzz/prog.jpg" ] || convert "$src" -colorspace Gray -interlace JPEG "$seeds/fuzz_JPEGFuzz/prog.jpg"
[ -e "$seeds/fuzz_JPEG2000Fuzz/a.jp2" ] || opj_compress -n 3 -r 10 -i "$src" -o "$seeds/fuzz_JPEG2000Fuzz/a.jp2" >/dev/null
[ -e "$seeds/fuzz_WebPFuzz/lossy.webp" ] || cwebp -quiet -q 70 "$src" -o "$seeds/fuzz_WebPFuzz/lossy.webp"
[ -e "$seeds/fuzz_WebPFuzz/lossless.webp" ] || cwebp -quiet -lossless "$src" -o "$seeds/fuzz_WebPFuzz/lossless.webp"
[ -e "$seeds/fuzz_GIFFuzz/anim.gif" ] || convert -delay 5 "$src" \( "$src" -flop -repage 12x8+3+2 \) -dispose background "$seeds/fuzz_GIFFuzz/anim.gif"
[ -e "$seeds/fuzz_TIFFFuzz/pages.tif" ] || convert "$src" \( "$src" -depth 16 -compress zip \) "$seeds/fuzz_TIFFFuzz/pages.tif"
[ -e "$seeds/fuzz_TIFFFuzz/tiles.tif" ] || convert "$src" -alpha off -define tiff:tile-geometry=16x16 -compress lzw "$seeds/fuzz_TIFFFuzz/tiles.tif"
# The engine's own formats, made with ImageMagick: BMP (24-bit, 8-bit palette), TGA (32-bit both ways,
# 24-bit), ASCII PPM, DDS (uncompressed, DXT1, DXT5).
for h in DDSFuzz BMPFuzz TGAFuzz PPMFuzz; do mkdir -p "$seeds/fuzz_$h"; done
small="$seeds/small.png"
[ -e "$small" ] || convert "$src" -resize 9x6! "$small"
[ -e "$seeds/fuzz_BMPFuzz/rgb.bmp" ] || convert "$small" BMP3:"$seeds/fuzz_BMPFuzz/rgb.bmp"
[ -e "$seeds/fuzz_BMPFuzz/palette.bmp" ] || convert "$small" -type Palette -compress none BMP3:"$seeds/fuzz_BMPFuzz/palette.bmp"
[ -e "$seeds/fuzz_TGAFuzz/bottom.tga" ] || convert "$small" "$seeds/fuzz_TGAFuzz/bottom.tga"
[ -e "$seeds/fuzz_TGAFuzz/top.tga" ] || convert "$small" -orient TopLeft "$seeds/fuzz_TGAFuzz/top.tga"
[ -e "$seeds/fuzz_TGAFuzz/rgb.tga" ] || convert "$small" -alpha off "$seeds/fuzz_TGAFuzz/rgb.tga"
[ -e "$seeds/fuzz_PPMFuzz/ascii.ppm" ] || convert "$small" -compress none "$seeds/fuzz_PPMFuzz/ascii.ppm"
for c in none dxt1 dxt5; do
  [ -e "$seeds/fuzz_DDSFuzz/$c.dds" ] || convert "$small" -define dds:compression=$c -define dds:mipmaps=0 "$seeds/fuzz_DDSFuzz/$c.dds"
done
# Standard MIDI Files written byte by byte: one track of format 0, and three merged tracks of format 1
# with a tempo change, running status, SysEx, text and an unknown chunk.
mkdir -p "$seeds/fuzz_MidiFuzz"
[ -e "$seeds/fuzz_MidiFuzz/format0.mid" ] || printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\27\0\377\121\3\7\241\40\0\300\5\0\220\74\144\203\140\200\74\0\0\377\57\0' > "$seeds/fuzz_MidiFuzz/format0.mid"
[ -e "$seeds/fuzz_MidiFuzz/format1.mid" ] || printf 'MThd\0\0\0\6\0\1\0\3\0\140XFIH\0\0\0\2\1\2MTrk\0\0\0\23\0\377\3\4Song\0\377\121\3\3\320\220\140\377\57\0MTrk\0\0\0\23\0\360\5\176\177\11\1\367\0\221\100\120\20\103\120\60\377\57\0MTrk\0\0\0\14\20\262\7\120\0\342\0\100\40\377\57\0' > "$seeds/fuzz_MidiFuzz/format1.mid"
# A UTF-8 text without a mark: CR LF, a lone CR, two-, three- and four-byte characters.
mkdir -p "$seeds/fuzz_TextReaderFuzz"
[ -e "$seeds/fuzz_TextReaderFuzz/lines.txt" ] || printf 'a\303\251\r\n\346\274\242\360\237\230\200 line\n\343\201\202\343\201\204\rz' > "$seeds/fuzz_TextReaderFuzz/lines.txt"
for harness in build-fuzz/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  corpus="$seeds/$(basename "$harness")"
  mkdir -p "$corpus"
  echo "fuzz: $(basename "$harness") for ${seconds}s"
  # A fixed seed makes a run repeat the same inputs on the same build.
  "$harness" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus"
done
