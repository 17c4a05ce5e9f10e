"""Instances Archivo Expanded SemiBold (width 125, weight 600) from the variable Archivo font.

No static Archivo Expanded SemiBold is published; the kit measures the product's name with it.
Usage: instance-archivo-expanded.py VARIABLE_FONT(.ttf|.woff2) OUTPUT.ttf
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def main(source, target):
    font = TTFont(source)
    static = instancer.instantiateVariableFont(font, {"wdth": 125, "wght": 600}, updateFontNames=True)
    static.flavor = None  # a plain TrueType file, whatever the source's packaging
    names = static["name"]
    names.setName("Archivo Expanded SemiBold", 4, 3, 1, 0x409)
    names.setName("ArchivoExpanded-SemiBold", 6, 3, 1, 0x409)
    static.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
