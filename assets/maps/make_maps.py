#!/usr/bin/env python3
"""Writes map_1.json, map_2.json and map_3.json beside this script from the layouts below.

A layout is a list of rows, top row first, one character per column:
  .  no tile            o  plain tile          C  castle tile
  g  10 gold            G  20 gold             $  30 gold
  T  watchtower: attack 1.4, vision 2.0 tile widths
  M  mountain: its owner cannot attack or see from it
Rows alternate like an offset hex grid: odd rows (counted from the bottom, from 0) stand half a column to the right.
Slot order: bottom row first, left to right, row by row upward.
"""
import json
import math
import os

SPACING_X = 1.02
SPACING_Y = 0.58
HEX_RADIUS = 0.6
TILE_WIDTH = round(HEX_RADIUS * 1.7320508, 6)

LAYOUTS = {
    "map_1": [
        "ooCoo",
        "ogogo",
        "oToo.",
        "go$og",
        ".ooTo",
        "ogogo",
        "ooCoo",
    ],
    "map_2": [
        ".ooCoo",
        "oogoo.",
        "oMooTo",
        "goG$og",
        "go$Gog",
        "oToMo.",
        ".oogoo",
        "ooCoo.",
    ],
    "map_3": [
        "..oCo..",
        ".oogoo.",
        ".oToGo.",
        "oogMgoo",
        "go$o$og",
        "oogMgoo",
        ".oGoTo.",
        ".oogoo.",
        "..oCo..",
    ],
}

GOLD = {"g": 10, "G": 20, "$": 30}


def build(map_id, layout):
    tiles = []
    for r, row in enumerate(reversed(layout)):
        for c, ch in enumerate(row):
            if ch == ".":
                continue
            q = c - r // 2
            x = (q + r * 0.5) * SPACING_X
            y = r * SPACING_Y
            tile = {"q": q, "r": r, "x": round(x, 4), "y": round(y, 4), "castle": ch == "C",
                    "attack": 1.0, "vision": 1.2, "can_attack": True, "gold": GOLD.get(ch, 0)}
            if ch == "T":
                tile["attack"], tile["vision"] = 1.4, 2.0
            if ch == "M":
                tile["can_attack"] = False
            tiles.append(tile)
    return {"version": 1, "id": map_id,
            "grid": {"spacing_x": SPACING_X, "spacing_y": SPACING_Y, "hex_radius": HEX_RADIUS},
            "tile_width": TILE_WIDTH, "tiles": tiles}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for map_id, layout in LAYOUTS.items():
        data = build(map_id, layout)
        with open(os.path.join(here, map_id + ".json"), "w", encoding="utf-8") as out:
            out.write("{\n")
            out.write('  "version": 1,\n  "id": %s,\n' % json.dumps(map_id))
            out.write('  "grid": %s,\n' % json.dumps(data["grid"]))
            out.write('  "tile_width": %s,\n' % json.dumps(data["tile_width"]))
            out.write('  "tiles": [\n')
            lines = ["    " + json.dumps(t) for t in data["tiles"]]
            out.write(",\n".join(lines))
            out.write("\n  ]\n}\n")
        print(map_id, len(data["tiles"]), "tiles")


if __name__ == "__main__":
    main()
