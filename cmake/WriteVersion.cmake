# Writes the engine version file: 20140300 as a 4-byte little-endian integer.
string(ASCII 12 81 51 1 bytes)
file(WRITE ${OUT} "${bytes}")
