#!/usr/bin/python3
"""Writes the fonts the game ships, content/Fonts/<face>.ttf, cut down to the characters the
game can show (see shown_characters.py), from Debian's fonts-dejavu-core.

    tools/fonts/subset_fonts.py            # rewrite content/Fonts
    tools/fonts/subset_fonts.py --check    # exit 1 if content/Fonts is not what it would write

Same sources, same bytes: nothing of the run (time, paths) goes into the files.
"""

import argparse
import filecmp
import pathlib
import sys
import tempfile

from fontTools import subset

# The tests run this from the source tree, which should stay as checked out.
sys.dont_write_bytecode = True
from shown_characters import shown_characters  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCE_DIR = pathlib.Path("/usr/share/fonts/truetype/dejavu")
# Texts name DejaVuSans by default; a font name saying "bold" falls back to the bold face.
FACES = ("DejaVuSans", "DejaVuSans-Bold")


def subset_options():
    options = subset.Options()
    # stb_truetype reads outlines, metrics and GPOS pair kerning, nothing else: hinting and
    # the other layout features (ligatures, marks) would only make the download bigger.
    options.hinting = False
    options.layout_features = ["kern"]
    # The missing-glyph box stays drawable, as the full font drew it.
    options.notdef_outline = True
    options.glyph_names = False
    # FontForge's build stamp: nothing reads it, and the subsetter would only warn about it.
    options.drop_tables += ["FFTM"]
    # Bounds and the modified date stay as in the source, so every run writes the same bytes.
    options.recalc_bounds = False
    options.recalc_timestamp = False
    return options


def write_fonts(out_dir, source_dir, characters):
    out_dir.mkdir(parents=True, exist_ok=True)
    options = subset_options()
    for face in FACES:
        font = subset.load_font(str(source_dir / f"{face}.ttf"), options)
        missing = sorted(c for c in characters if ord(c) not in font.getBestCmap())
        if missing:
            shown = ", ".join(f"U+{ord(c):04X} {c!r}" for c in missing)
            print(f"subset_fonts: warning: {face} has no glyph for {shown}", file=sys.stderr)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(ord(c) for c in characters))
        subsetter.subset(font)
        subset.save_font(font, str(out_dir / f"{face}.ttf"), options)
        font.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", type=pathlib.Path, default=ROOT, help="the project's folder")
    parser.add_argument("--source-dir", type=pathlib.Path, default=SOURCE_DIR)
    parser.add_argument("--check", action="store_true", help="compare, do not write")
    args = parser.parse_args()

    characters = shown_characters(args.root)
    shipped = args.root / "content" / "Fonts"
    if not args.check:
        write_fonts(shipped, args.source_dir, characters)
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        written = pathlib.Path(scratch)
        write_fonts(written, args.source_dir, characters)
        stale = [
            face
            for face in FACES
            if not (shipped / f"{face}.ttf").is_file()
            or not filecmp.cmp(written / f"{face}.ttf", shipped / f"{face}.ttf", shallow=False)
        ]
    if stale:
        print(
            f"subset_fonts: content/Fonts/{{{','.join(stale)}}}.ttf differ from what the texts "
            "need; run tools/fonts/subset_fonts.py and commit the fonts",
            file=sys.stderr,
        )
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
