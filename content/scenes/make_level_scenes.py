#!/usr/bin/env python3
"""Writes the four road level scenes (highway.json, City.json, Desert2.json, Desert3.json).

The scene files are the data the game loads; this script is how they were laid out, so that a
change to the road, the scenery or the UI of every level is made once. Run it from anywhere:
    python3 content/scenes/make_level_scenes.py
The traffic templates come from make_traffic_templates.py next to it.
"""
import json
import math
import os
import random

# ---------------- JSON helpers ----------------

def r3(v):
    return round(v, 3)

def mat(name, color, **kw):
    d = {"name": name, "color": color}; d.update(kw); return d

def part(shape, center, size, m=0, **kw):
    d = {"shape": shape, "center": [r3(c) for c in center], "size": [r3(s) for s in size], "material": m}
    d.update(kw); return d

def renderer(parts, materials, shadow=False, **kw):
    d = {"type": "Renderer", "parts": parts, "materials": materials}
    if shadow: d["castShadow"] = True
    d.update(kw); return d

def obj(name, position=None, components=None, children=None, rotation=None, scale=None, **kw):
    d = {"name": name}
    d.update(kw)
    if position is not None: d["position"] = [r3(p) for p in position]
    if rotation is not None: d["rotation"] = [r3(p) for p in rotation]
    if scale is not None: d["scale"] = scale
    if components: d["components"] = components
    if children: d["children"] = children
    return d

# ---------- screen UI ----------
def rect(anchor, size, pivot=None):
    d = {"type": "UIRect", "anchor": anchor, "size": size}
    if pivot: d["pivot"] = pivot
    return d

def text(t, size=32, color="#FFFFFF", bold=False, align=None, outline=None):
    d = {"type": "UIText", "text": t, "fontSize": size, "color": color}
    if bold: d["bold"] = True
    if align: d["alignment"] = align
    if outline: d["outlineColor"] = outline
    return d

def image(color="#FFFFFF", texture=None, radius=None):
    d = {"type": "UIImage", "color": color}
    if texture: d["texture"] = texture
    if radius is not None: d["cornerRadius"] = radius
    return d

def button(bindings):
    return {"type": "UIButton", "onClick": bindings}

def bind(target, component, method, argument=None):
    d = {"target": {"ref": target}, "component": component, "method": method}
    if argument is not None: d["argument"] = argument
    return d

def ui(name, anchor, pos, size, comps, children=None, active=None, **kw):
    d = obj(name, position=[pos[0], pos[1], 0], components=[rect(anchor, size)] + comps, children=children, **kw)
    if active is not None: d["active"] = active
    return d

def label_ui(name, anchor, pos, size, t, fs, **kw):
    return ui(name, anchor, pos, size, [text(t, fs, **kw)])

# ---------- 3D labels ----------
def tmesh(name, pos, t, font=50, csize=0.03, color="#FFFFFF", anchor="MiddleCenter", **kw):
    return obj(name, position=pos, components=[{"type": "TextMesh", "text": t, "fontSize": font,
                                                "characterSize": csize, "color": color, "anchor": anchor}], **kw)

def _inline(v):
    # Leaf values and small records stay on one line.
    if isinstance(v, list):
        return all(not isinstance(e, (list, dict)) for e in v) or all(isinstance(e, dict) and _inline(e) for e in v) and len(v) <= 2
    if isinstance(v, dict):
        return "shape" in v or "target" in v or ("name" in v and "color" in v) or \
            all(not isinstance(e, (dict, list)) or (isinstance(e, list) and _inline(e)) for e in v.values()) and \
            "components" not in v and len(json.dumps(v)) < 110
    return True

def _fmt(v, ind):
    if _inline(v):
        return json.dumps(v)
    pad = " " * (ind + 1)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + _fmt(e, ind + 1) for e in v) + "\n" + " " * ind + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + _fmt(e, ind + 1) for k, e in v.items()) + "\n" + " " * ind + "}"

def dump(path, doc):
    with open(path, "w") as f:
        f.write(_fmt(doc, 0))
        f.write("\n")


# ---------------- shared props ----------------
def tree(name, x, z, h, crown, trunk="#6B4A2B", leaf="#3E7D32", shape="Sphere"):
    parts = [part("CylinderY", [0, h * 0.35, 0], [0.35, h * 0.7, 0.35], 0, segments=8)]
    if shape == "Sphere":
        parts.append(part("Sphere", [0, h * 0.75, 0], [crown, crown * 0.9, crown], 1, segments=10))
    else:
        parts.append(part("Cone", [0, h * 0.35, 0], [crown, h * 0.65, crown], 1, segments=10))
    return obj(name, position=[x, 0, z], components=[renderer(parts, [mat(name + "_Trunk", trunk), mat(name + "_Leaf", leaf)], True)])

def pine(name, x, z, h, leaf="#1F4D2E"):
    parts = [part("CylinderY", [0, h * 0.2, 0], [0.3, h * 0.4, 0.3], 0, segments=6)]
    for k, (y, w) in enumerate(((0.3, 1.0), (0.52, 0.75), (0.72, 0.5))):
        parts.append(part("Cone", [0, h * y, 0], [h * 0.32 * w, h * 0.35, h * 0.32 * w], 1, segments=9))
    return obj(name, position=[x, 0, z], components=[renderer(parts, [mat(name + "_Trunk", "#4A3424"), mat(name + "_Needles", leaf)], True)])

def guard_rails(xc, width, color_index):
    parts = []
    for side in (-1, 1):
        x = xc + side * (width / 2 + 0.35)
        parts.append(part("Box", [x, 0.5, 50], [0.08, 0.28, 100], color_index))
        for k in range(10):
            parts.append(part("Box", [x, 0.25, 5 + 10 * k], [0.1, 0.5, 0.1], color_index))
    return parts

def verges(xc, width, inner, outer, index, y=-0.02):
    w = outer - inner
    return [part("Plane", [xc - width / 2 - inner - w / 2, y, 50], [w, 1, 100], index),
            part("Plane", [xc + width / 2 + inner + w / 2, y, 50], [w, 1, 100], index)]

# ---------------- highway: open fields and wind turbines ----------------
def highway_roadside(xc, width):
    p = verges(xc, width, 0, 18, 1)
    p += [part("Plane", [xc - width / 2 - 18 - 40, -0.03, 50], [80, 1, 100], 3),
          part("Plane", [xc + width / 2 + 18 + 40, -0.03, 50], [80, 1, 100], 4)]
    p += guard_rails(xc, width, 2)
    return p

def turbine(name, x, z, speed, phase):
    blades = [obj("Blade%d" % k, rotation=[0, 0, phase + 120 * k], components=[renderer(
        [part("Box", [0, 8.2, 0], [0.95, 16, 0.25], 0)], [mat(name + "_Blade", "#F4F6F8", gloss=0.6)])]) for k in range(3)]
    hub = obj("Hub", position=[0, 34, -1.5], components=[
        renderer([part("Sphere", [0, 0, 0], [1.4, 1.4, 1.6], 0, segments=10)], [mat(name + "_Hub", "#E8EBEE")]),
        {"type": "BladeRot", "Speed": speed}], children=blades)
    return obj(name, position=[x, 0, z], components=[renderer(
        [part("CylinderY", [0, 17, 0], [1.3, 34, 1.3], 0, segments=12),
         part("Box", [0, 34, 0.4], [1.7, 1.7, 4.0], 0),
         part("CylinderY", [0, 0.3, 0], [3.0, 0.6, 3.0], 1, segments=12)],
        [mat(name + "_Tower", "#EEF1F4", gloss=0.5), mat(name + "_Base", "#9AA0A6")], True)], children=[hub])

def hay_bale(name, x, z):
    return obj(name, position=[x, 0, z], components=[renderer(
        [part("Cylinder", [0, 0.7, 0], [1.6, 1.4, 1.4], 0, segments=12)], [mat(name + "_Hay", "#D9B54A")], True)])

def farmhouse(name, x, z, color):
    return obj(name, position=[x, 0, z], components=[renderer(
        [part("Box", [0, 2.5, 0], [9, 5, 7], 0), part("Wedge", [0, 6, 0], [9.6, 2.4, 7.6], 1, taper=0.95, rotation=[0, 90, 0]),
         part("Box", [0, 1.2, 3.52], [1.6, 2.4, 0.05], 2), part("Box", [12, 4, 0], [5, 8, 5], 0),
         part("Cone", [12, 9, 0], [5.4, 2.5, 5.4], 1)],
        [mat(name + "_Walls", color), mat(name + "_Roof", "#6E2A22"), mat(name + "_Door", "#3B2A1E")], True)])

def highway_scenery(rnd, i, xc, width):
    edge = width / 2
    out = []
    side = 1 if i % 2 == 0 else -1
    out.append(turbine("WindTurbine%d" % i, xc + side * (55 + rnd.uniform(0, 40)), rnd.uniform(10, 90),
                       rnd.uniform(35, 60), rnd.uniform(0, 120)))
    if i % 3 == 1:
        out.append(turbine("FarTurbine%d" % i, xc - side * (110 + rnd.uniform(0, 60)), rnd.uniform(10, 90),
                           rnd.uniform(30, 50), rnd.uniform(0, 120)))
    for k in range(4):
        s = -1 if k % 2 == 0 else 1
        out.append(tree("Tree%d_%d" % (i, k), xc + s * (edge + rnd.uniform(6, 16)), rnd.uniform(0, 100),
                        rnd.uniform(4, 7), rnd.uniform(3, 4.5), leaf=rnd.choice(["#3E7D32", "#4C8C2B", "#2F6B2F"])))
    for k in range(2):
        out.append(hay_bale("HayBale%d_%d" % (i, k), xc + side * (edge + 24 + rnd.uniform(0, 20)), rnd.uniform(0, 100)))
    if i == 2:
        out.append(farmhouse("Farmhouse", xc - edge - 45, 40, "#E6DCC3"))
    if i == 5:
        out.append(farmhouse("Barn", xc + edge + 40, 60, "#A33A2C"))
    # The canal beside the fields: its water drifts slowly.
    out.append(obj("Canal%d" % i, components=[
        renderer([part("Plane", [xc - edge - 20.5, 0.0, 50], [5, 1, 100], 0, uvScale=[1, 8])],
                 [mat("Canal_Water", "#3C7FB5", texture="sand", gloss=0.9)]),
        {"type": "uvscro", "uvAnimationRate": [0.02, 0.12], "uvAnimationRate2": [0.02, 0.12]}]))
    if i == 4:
        out.append(obj("Windsock", position=[xc + edge + 7, 0, 30], components=[renderer(
            [part("CylinderY", [0, 2.5, 0], [0.12, 5, 0.12], 0, segments=6)], [mat("Windsock_Pole", "#BBBBBB")])],
            children=[obj("Sock", position=[0, 4.8, 0], components=[
                renderer([part("Cone", [0, 0, 0.8], [0.6, 1.6, 0.6], 0, rotation=[90, 0, 0])], [mat("Windsock_Cloth", "#F26B1D")]),
                {"type": "DirRot", "Degrees": 70, "Speed": 0.15}])]))
    return out

# ---------------- City: blocks and towers ----------------
CITY_COLORS = ["#8C9BAB", "#B7A99A", "#6F7D8C", "#C9C3B6", "#9E8B7C", "#5E6B78", "#A7B4BF", "#D0C7B0"]

def city_roadside(xc, width):
    p = []
    for s in (-1, 1):
        p.append(part("Box", [xc + s * (width / 2 + 2.2), 0.08, 50], [4.2, 0.16, 100], 1))
        p.append(part("Box", [xc + s * (width / 2 + 0.12), 0.1, 50], [0.24, 0.2, 100], 2))
    p += verges(xc, width, 4.3, 60, 3, y=-0.01)
    return p

def building(name, x, z, w, d, h, color, rnd, tower=False):
    # The windows texture holds four floors of four windows per repeat.
    parts = [part("Box", [0, h / 2, 0], [w, h, d], 0, uvScale=[r3(w / 12), r3(h / 12.8)]),
             part("Box", [0, 0.5, 0], [w + 0.1, 1.0, d + 0.1], 1),
             part("Box", [0, h + 0.4, 0], [w * 0.8, 0.8, d * 0.8], 2)]
    children = []
    if tower:
        parts.append(part("CylinderY", [0, h + 6, 0], [0.25, 10, 0.25], 2, segments=6))
        children.append(obj("RoofFlag", position=[0, h + 10.5, 0], components=[
            renderer([part("Box", [0, 0, 0.6], [0.05, 0.8, 1.2], 0)], [mat(name + "_Flag", rnd.choice(["#D7263D", "#1B998B", "#F46036"]))]),
            {"type": "DirRot", "Degrees": 40, "Speed": 0.4}]))
    elif rnd.random() < 0.5:
        # A rooftop vent fan, lying flat: its forward axis points up.
        children.append(obj("RoofFan", position=[w * 0.2, h + 0.9, 0], rotation=[-90, 0, 0], components=[
            renderer([part("Box", [0, 0, 0], [1.6, 0.25, 0.08], 0), part("Box", [0, 0, 0], [0.25, 1.6, 0.08], 0)],
                     [mat(name + "_Fan", "#555B61")]),
            {"type": "BladeRot", "Speed": rnd.uniform(120, 240)}]))
    return obj(name, position=[x, 0, z], components=[renderer(parts, [
        mat(name + "_Wall", color, gloss=0.4, texture="windows"), mat(name + "_Plinth", "#4A4F55"),
        mat(name + "_Roof", "#3D4248")], True)],
        children=children)

def street_lamp(name, x, z, side):
    return obj(name, position=[x, 0, z], components=[renderer(
        [part("CylinderY", [0, 3, 0], [0.14, 6, 0.14], 0, segments=6),
         part("Box", [-side * 0.7, 5.9, 0], [1.4, 0.1, 0.1], 0),
         part("Box", [-side * 1.3, 5.8, 0], [0.5, 0.15, 0.3], 1)],
        [mat("StreetLamp_Pole", "#3A3F45"), mat("StreetLamp_Light", "#FFF2C2", emissive=True)])])

def city_scenery(rnd, i, xc, width):
    edge = width / 2 + 4.5
    out = []
    for s in (-1, 1):
        z = 2
        k = 0
        while z < 96:
            d = rnd.uniform(12, 24)
            d = min(d, 98 - z)
            tower = rnd.random() < 0.22
            h = rnd.uniform(45, 90) if tower else rnd.uniform(9, 28)
            w = rnd.uniform(10, 18)
            out.append(building("Block%d_%s%d" % (i, "L" if s < 0 else "R", k), xc + s * (edge + 1.5 + w / 2),
                                z + d / 2, w, d, h, rnd.choice(CITY_COLORS), rnd, tower))
            z += d + rnd.uniform(2, 5)
            k += 1
        for k in range(4):
            out.append(street_lamp("StreetLamp%d_%s%d" % (i, "L" if s < 0 else "R", k), xc + s * (width / 2 + 0.8),
                                   12 + 25 * k, s))
    if i % 2 == 0:
        out.append(obj("Billboard%d" % i, position=[xc + (width / 2 + 9), 0, 50], components=[
            renderer([part("CylinderY", [0, 4, 0], [0.4, 8, 0.4], 0, segments=8),
                      part("Box", [0, 10, 0], [9, 4, 0.3], 1, uvScale=[2, 1])],
                     [mat("Billboard_Post", "#444A50"), mat("Billboard_Face", "#FFB347", texture="windows", emissive=True)]),
            {"type": "uvscro", "materialIndex": 1, "uvAnimationRate": [0.25, 0], "uvAnimationRate2": [0.25, 0]}]))
    return out

# ---------------- Desert2: dunes and cacti ----------------
def desert_roadside(xc, width):
    p = verges(xc, width, 0, 30, 1)
    p += [part("Box", [xc - width / 2 + 0.05, 0.005, 50], [0.1, 0.01, 100], 2),
          part("Box", [xc + width / 2 - 0.05, 0.005, 50], [0.1, 0.01, 100], 2)]
    p += [part("Plane", [xc - width / 2 - 30 - 60, -0.03, 50], [120, 1, 100], 3),
          part("Plane", [xc + width / 2 + 30 + 60, -0.03, 50], [120, 1, 100], 3)]
    return p

def cactus(name, x, z, h):
    parts = [part("CylinderY", [0, h / 2, 0], [0.5, h, 0.5], 0, segments=8),
             part("CylinderY", [0.55, h * 0.55, 0], [0.32, h * 0.35, 0.32], 0, segments=8),
             part("Box", [0.3, h * 0.38, 0], [0.5, 0.28, 0.28], 0),
             part("CylinderY", [-0.5, h * 0.65, 0], [0.3, h * 0.3, 0.3], 0, segments=8),
             part("Box", [-0.27, h * 0.5, 0], [0.45, 0.26, 0.26], 0)]
    return obj(name, position=[x, 0, z], components=[renderer(parts, [mat(name + "_Green", "#4F7F3A")], True)])

def dune(name, x, z, w, h, color):
    return obj(name, position=[x, -h * 0.35, z], components=[renderer(
        [part("Sphere", [0, 0, 0], [w, h, w * 0.7], 0, segments=14)], [mat(name + "_Sand", color)])])

def rock(name, x, z, s, color):
    return obj(name, position=[x, 0, z], components=[renderer(
        [part("Sphere", [0, s * 0.3, 0], [s, s * 0.7, s * 0.8], 0, segments=7)], [mat(name + "_Stone", color)], True)])

def desert2_scenery(rnd, i, xc, width):
    edge = width / 2
    out = []
    for k in range(3):
        s = -1 if k % 2 == 0 else 1
        out.append(dune("Dune%d_%d" % (i, k), xc + s * rnd.uniform(40, 120), rnd.uniform(0, 100), rnd.uniform(30, 60),
                        rnd.uniform(8, 18), rnd.choice(["#E2BC7E", "#D9AE6A", "#EBC98C"])))
    for k in range(4):
        s = 1 if k % 2 == 0 else -1
        out.append(cactus("Cactus%d_%d" % (i, k), xc + s * (edge + rnd.uniform(4, 20)), rnd.uniform(0, 100), rnd.uniform(2, 4)))
    for k in range(3):
        out.append(rock("Rock%d_%d" % (i, k), xc + rnd.choice([-1, 1]) * (edge + rnd.uniform(3, 26)), rnd.uniform(0, 100),
                        rnd.uniform(0.6, 2.2), rnd.choice(["#9C6B43", "#B07D52", "#7F5A3C"])))
    # Telegraph poles along the right-hand side.
    for k in range(2):
        out.append(obj("TelegraphPole%d_%d" % (i, k), position=[xc + edge + 5, 0, 25 + 50 * k], components=[renderer(
            [part("CylinderY", [0, 4, 0], [0.22, 8, 0.22], 0, segments=6), part("Box", [0, 7.5, 0], [1.8, 0.14, 0.14], 0)],
            [mat("TelegraphPole_Wood", "#6E5137")], True)]))
    if i % 4 == 1:
        wheel = obj("PumpWheel", position=[0, 8.5, -0.3], components=[
            renderer([part("Cylinder", [0, 0, 0], [0.2, 0.5, 0.5], 1, rotation=[0, 90, 0])] +
                     [part("Box", [0, 1.3, 0], [0.5, 2.4, 0.05], 0, rotation=[0, 0, a]) for a in range(0, 360, 30)],
                     [mat("PumpWheel_Vanes", "#C9CDD1"), mat("PumpWheel_Hub", "#444444")]),
            {"type": "BladeRot", "Speed": 90}])
        out.append(obj("WindPump%d" % i, position=[xc - edge - 16, 0, 40], components=[renderer(
            [part("Box", [0, 4, 0], [0.15, 8.5, 0.15], 0, rotation=[0, 0, 6]), part("Box", [0, 4, 0], [0.15, 8.5, 0.15], 0, rotation=[0, 0, -6]),
             part("Box", [0, 4, 0], [0.15, 8.5, 0.15], 0, rotation=[6, 0, 0]), part("CylinderY", [2.5, 1, 1.5], [3, 2, 3], 1)],
            [mat("WindPump_Frame", "#7C7F83"), mat("WindPump_Tank", "#8F6A4E")], True)], children=[wheel]))
    if i == 3:
        out.append(obj("MotelSign", position=[xc + edge + 9, 0, 60], components=[renderer(
            [part("CylinderY", [0, 3.5, 0], [0.3, 7, 0.3], 0, segments=6)], [mat("MotelSign_Post", "#5B5F63")])],
            children=[obj("MotelBoard", position=[0, 6.5, 0], components=[
                renderer([part("Box", [1.6, 0, 0], [3.2, 1.3, 0.15], 0)], [mat("MotelSign_Board", "#E85D75", emissive=True)]),
                {"type": "DirRot", "Degrees": 12, "Speed": 0.3}])]))
    # Heat shimmer: a mirage lake far out on the flats.
    if i % 2 == 0:
        out.append(obj("Mirage%d" % i, components=[
            renderer([part("Plane", [xc + edge + 70, 0.02, 50], [60, 1, 90], 0, uvScale=[3, 4])],
                     [mat("Mirage_Shine", "#CFE3EA", texture="sand", gloss=1.0)]),
            {"type": "uvscro", "uvAnimationRate": [0.05, 0.01], "uvAnimationRate2": [0.05, 0.01]}]))
    return out

# ---------------- Desert3: an east-Asian mountain road ----------------
def mountain_roadside(xc, width):
    p = [part("Box", [xc - width / 2 - 0.6, 0.45, 50], [0.6, 0.9, 100], 1)]      # stone wall on the hill side
    for k in range(10):                                                         # red railing on the valley side
        p.append(part("Box", [xc + width / 2 + 0.5, 0.45, 5 + 10 * k], [0.14, 0.9, 0.14], 2))
    p.append(part("Box", [xc + width / 2 + 0.5, 0.85, 50], [0.1, 0.1, 100], 2))
    p += verges(xc, width, 0.9, 25, 3)
    return p

def pagoda(name, x, z, tiers):
    parts = []
    mats = [mat(name + "_Wall", "#EDE3D1"), mat(name + "_Roof", "#2E3B45"), mat(name + "_Pillar", "#B3261E"),
            mat(name + "_Gold", "#D4AF37")]
    y = 0
    w = 7.0
    parts.append(part("Box", [0, 0.4, 0], [w + 2, 0.8, w + 2], 0))
    y = 0.8
    for t in range(tiers):
        h = 2.6 - t * 0.2
        parts.append(part("Box", [0, y + h / 2, 0], [w * 0.7, h, w * 0.7], 0))
        for sx in (-1, 1):
            for sz in (-1, 1):
                parts.append(part("CylinderY", [sx * w * 0.33, y + h / 2, sz * w * 0.33], [0.3, h, 0.3], 2, segments=6))
        # A wide, shallow roof with upturned eaves: a flat cone over a thin slab.
        parts.append(part("Box", [0, y + h + 0.1, 0], [w * 1.15, 0.2, w * 1.15], 1))
        parts.append(part("Cone", [0, y + h + 0.2, 0], [w * 1.05, 1.3, w * 1.05], 1, segments=4, rotation=[0, 45, 0]))
        y += h + 1.0
        w *= 0.8
    parts.append(part("CylinderY", [0, y + 1.2, 0], [0.2, 2.4, 0.2], 3, segments=6))
    parts.append(part("Sphere", [0, y + 2.5, 0], [0.5, 0.5, 0.5], 3, segments=8))
    return obj(name, position=[x, 0, z], components=[renderer(parts, mats, True)])

def torii(name, xc, width, z):
    half = width / 2 + 1.6
    parts = [part("CylinderY", [xc - half, 3.2, 0], [0.45, 6.4, 0.45], 0, segments=10),
             part("CylinderY", [xc + half, 3.2, 0], [0.45, 6.4, 0.45], 0, segments=10),
             part("Box", [xc, 5.4, 0], [2 * half + 0.6, 0.35, 0.45], 0),
             part("Box", [xc, 6.55, 0], [2 * half + 2.4, 0.4, 0.6], 1),
             part("Box", [xc, 6.85, 0], [2 * half + 2.8, 0.18, 0.7], 1),
             part("Box", [xc, 6.0, 0], [0.3, 0.9, 0.35], 0)]
    return obj(name, position=[0, 0, z], components=[renderer(parts, [mat("Torii_Red", "#C1272D"), mat("Torii_Black", "#1E1E1E")], True)])

def stone_lantern(name, x, z):
    return obj(name, position=[x, 0, z], components=[renderer(
        [part("Box", [0, 0.15, 0], [0.7, 0.3, 0.7], 0), part("CylinderY", [0, 0.75, 0], [0.25, 0.9, 0.25], 0, segments=6),
         part("Box", [0, 1.35, 0], [0.55, 0.4, 0.55], 1), part("Cone", [0, 1.55, 0], [0.9, 0.45, 0.9], 0, segments=6)],
        [mat("StoneLantern_Stone", "#9A9A92"), mat("StoneLantern_Glow", "#FFD27A", emissive=True)], True)])

def paper_lantern_post(name, x, z):
    lantern = obj("PaperLantern", position=[0, 3.1, 0], components=[
        renderer([part("Box", [0.55, 0, 0], [0.05, 0.5, 0.05], 1), part("Sphere", [0.55, -0.45, 0], [0.5, 0.65, 0.5], 0, segments=8)],
                 [mat("PaperLantern_Paper", "#E8452C", emissive=True), mat("PaperLantern_Cord", "#222222")]),
        {"type": "DirRot", "Degrees": 25, "Speed": 0.35}])
    return obj(name, position=[x, 0, z], components=[renderer(
        [part("CylinderY", [0, 1.6, 0], [0.14, 3.2, 0.14], 0, segments=6)], [mat("LanternPost_Wood", "#4A3424")])],
        children=[lantern])

def cliff(name, x, z, w, h, d, color, tilt):
    return obj(name, position=[x, 0, z], rotation=[0, 0, tilt], components=[renderer(
        [part("Box", [0, h / 2 - 1, 0], [w, h, d], 0), part("Cone", [0, h - 1 + h * 0.2, 0], [w * 0.9, h * 0.45, d * 0.9], 0, segments=5)],
        [mat(name + "_Rock", color)], True)])

def desert3_scenery(rnd, i, xc, width):
    edge = width / 2
    out = []
    # Hill side (left): cliffs with pines clinging to them.
    z = 0
    k = 0
    while z < 100:
        d = rnd.uniform(14, 26)
        out.append(cliff("Cliff%d_%d" % (i, k), xc - edge - rnd.uniform(9, 16), z + d / 2, rnd.uniform(8, 14),
                         rnd.uniform(14, 32), d, rnd.choice(["#6B6F73", "#5C6367", "#7A7468"]), rnd.uniform(-6, 6)))
        z += d
        k += 1
    for k in range(4):
        out.append(pine("Pine%d_%d" % (i, k), xc - edge - rnd.uniform(2, 6), rnd.uniform(0, 100), rnd.uniform(4, 7)))
    # Valley side (right): pines, cherry trees, lanterns and the river.
    for k in range(3):
        out.append(pine("ValleyPine%d_%d" % (i, k), xc + edge + rnd.uniform(6, 18), rnd.uniform(0, 100), rnd.uniform(5, 9),
                        leaf="#24553A"))
    for k in range(2):
        out.append(tree("CherryTree%d_%d" % (i, k), xc + edge + rnd.uniform(3, 10), rnd.uniform(0, 100), rnd.uniform(3.5, 5),
                        rnd.uniform(3, 4), trunk="#4B3226", leaf=rnd.choice(["#F4B6C8", "#F7C9D6", "#EFA3BB"])))
    for k in range(2):
        out.append(stone_lantern("StoneLantern%d_%d" % (i, k), xc + edge + 1.6, 20 + 50 * k))
    out.append(paper_lantern_post("LanternPost%d" % i, xc + edge + 1.4, 45))
    out.append(obj("River%d" % i, components=[
        renderer([part("Plane", [xc + edge + 30, -0.4, 50], [16, 1, 100], 0, uvScale=[2, 6])],
                 [mat("River_Water", "#4C8FA8", texture="sand", gloss=0.9)]),
        {"type": "uvscro", "uvAnimationRate": [0.0, -0.35], "uvAnimationRate2": [0.0, -0.35]}]))
    if i % 2 == 0:
        out.append(torii("Torii%d" % i, xc, width, 70))
    if i % 4 == 1:
        out.append(pagoda("Pagoda%d" % i, xc + edge + 24 + rnd.uniform(0, 10), 50, 3 + (i % 3)))
    if i % 4 == 3:
        wheel = obj("WaterWheel", position=[0, 2.2, 0], rotation=[0, 90, 0], components=[
            renderer([part("Cylinder", [0, 0, 0], [0.6, 1.0, 1.0], 1, rotation=[0, 90, 0])] +
                     [part("Box", [0, 1.7, 0], [0.4, 1.6, 0.8], 0, rotation=[0, 0, a]) for a in range(0, 360, 45)],
                     [mat("WaterWheel_Wood", "#6B4A2B"), mat("WaterWheel_Axle", "#333333")]),
            {"type": "BladeRot", "Speed": 40}])
        out.append(obj("MillHouse%d" % i, position=[xc + edge + 21, 0, 30], components=[renderer(
            [part("Box", [3, 2, 0], [5, 4, 5], 0), part("Cone", [3, 4.6, 0], [7, 1.8, 7], 1, segments=4, rotation=[0, 45, 0])],
            [mat("MillHouse_Wall", "#D9CBB0"), mat("MillHouse_Roof", "#34404A")], True)], children=[wheel]))
    return out

# ---------------- the four levels ----------------
LEVELS = [
    dict(name="highway", xLimitLeft=268.328, xLimitRight=274.563, xStart=271.5, carY=0.0, trafficCarY=0.0, seed=11,
         presentation="vorn", roadColor=[0.34, 0.35, 0.37], labelColor="#DAB82A", uiAccent="#F2B705",
         traffic=["SmallCar", "FamilySedan", "PickupTruck", "DeliveryVan", "DeliverySemi", "CarTrailerAttach",
                  "IceCreamtruck", "Police-Car", "ArmoredTruck", "SchoolBus"],
         roadside=highway_roadside,
         roadsideMaterials=[mat("Verge_Grass", "#6FA84B", texture="grass"), mat("GuardRail_Steel", "#B9BEC4", gloss=0.7),
                            mat("Field_Wheat", "#C9B458", texture="grass"), mat("Field_Green", "#5E9A3E", texture="grass")],
         scenery=highway_scenery, ambience="ambienceFields", overtakeText="UI/OvertakeText",
         sunRotation=[48, 35, 0], sunColor=[1, 0.97, 0.9], sunIntensity=1.1,
         sky=dict(top="#3C7BD9", horizon="#BFD9F2", ground="#6FA84B", fogColor="#C9DDF0", fogStart=140, fogEnd=480,
                  ambient=[0.5, 0.52, 0.56], horizonStyle=1, horizonColor="#7FA36A")),
    dict(name="City", xLimitLeft=-89.683, xLimitRight=-82.957, xStart=-86.447, carY=0.0, trafficCarY=0.0, seed=23,
         presentation="3d", roadColor=[0.27, 0.28, 0.3], labelColor="#DAB82A", uiAccent="#58A6FF",
         traffic=["SmallCar", "FamilySedan", "CityBus", "DeliveryVan", "Police-Car", "Ambulance", "SchoolBus",
                  "IceCreamtruck", "ArmoredTruck", "PickupTruck"],
         roadside=city_roadside,
         roadsideMaterials=[mat("Sidewalk_Concrete", "#A9A9A4", texture="concrete"), mat("Curb_Stone", "#D5D5CF"),
                            mat("Lot_Asphalt", "#55585C", texture="concrete")],
         scenery=city_scenery, ambience="ambienceCity", overtakeText="UI/OvertakeText",
         sunRotation=[30, -55, 0], sunColor=[1, 0.88, 0.75], sunIntensity=0.95,
         sky=dict(top="#2B3F66", horizon="#E6A57E", ground="#55585C", fogColor="#C4A58F", fogStart=90, fogEnd=380,
                  ambient=[0.45, 0.44, 0.5], horizonStyle=0, horizonColor="#6A6F7A")),
    dict(name="Desert2", xLimitLeft=-2.9, xLimitRight=3.1, xStart=0.21, carY=0.0, trafficCarY=0.0, seed=37,
         presentation="3d", roadColor=[0.3, 0.29, 0.28], labelColor="#DAB82A", uiAccent="#F0883E",
         traffic=["PickupTruck", "DeliverySemi", "CarTrailerAttach", "SmallCar", "ArmoredTruck", "FamilySedan",
                  "IceCreamtruck", "Police-Car", "DeliveryVan", "Ambulance"],
         roadside=desert_roadside,
         roadsideMaterials=[mat("Verge_Sand", "#D8B47A", texture="sand"), mat("EdgeLine_White", "#F2F2F2"),
                            mat("Flats_Sand", "#E0C18C", texture="sand")],
         scenery=desert2_scenery, ambience="ambienceDesert", overtakeText="UI/OvertakeText",
         sunRotation=[60, 20, 0], sunColor=[1, 0.93, 0.8], sunIntensity=1.2,
         sky=dict(top="#4C8FD6", horizon="#F2DDB6", ground="#D8B47A", fogColor="#EFDDBD", fogStart=150, fogEnd=520,
                  ambient=[0.56, 0.52, 0.47], horizonStyle=2, horizonColor="#D2A86E")),
    dict(name="Desert3", xLimitLeft=-3.0, xLimitRight=3.25, xStart=0.21, carY=0.0, trafficCarY=0.0, seed=53,
         presentation="vorn", roadColor=[0.31, 0.32, 0.33], labelColor="#DAB82A", uiAccent="#E8452C",
         traffic=["SmallCar", "FamilySedan", "DeliveryVan", "Police-Car", "PickupTruck", "CityBus", "Ambulance",
                  "IceCreamtruck", "CarTrailerAttach", "DeliverySemi"],
         roadside=mountain_roadside,
         roadsideMaterials=[mat("StoneWall_Granite", "#8E8E86"), mat("Railing_Lacquer", "#B3261E"),
                            mat("Verge_Moss", "#4E6B3A", texture="grass")],
         scenery=desert3_scenery, ambience="ambienceMountain", overtakeText="UI/OvertakeText",
         sunRotation=[38, -30, 0], sunColor=[1, 0.95, 0.9], sunIntensity=0.9,
         sky=dict(top="#6F8FAF", horizon="#DCE3E8", ground="#4E6B3A", fogColor="#D5DDE2", fogStart=80, fogEnd=360,
                  ambient=[0.5, 0.53, 0.56], horizonStyle=3, horizonColor="#5F6E78")),
]


SCENES = os.path.dirname(os.path.abspath(__file__))
CARS = ["Classic", "BMW", "Mitsu", "Truck", "Mustang", "Lambo"]   # garage order (playercar/car_names.h)
TRAFFIC = ["SmallCar", "FamilySedan", "Police-Car", "IceCreamtruck", "SchoolBus", "CityBus", "PickupTruck",
           "DeliveryVan", "DeliverySemi", "CarTrailerAttach", "ArmoredTruck", "Ambulance"]

TILE = 100
TILES = 12
FIRST_TILE_Z = -200
CAMERA_MULTIPLIER = 4

LANE_SPACING = 1.45   # under the overtake window's 1.55: passing a car in the next lane counts

def lanes_of(left, right):
    centre = (left + right) / 2
    return [r3(centre + LANE_SPACING * (k - 1.5)) for k in range(4)]

# ---------------- camera and its 3D labels ----------------
def camera(lv, labels3d):
    xs = lv["xStart"]
    ox = r3(0.75 * xs)   # views 1 and 2 follow a quarter of the car's sideways movement
    cy = lv["carY"]
    cam = {"type": "carCamera",
           "offset1": [ox, cy + 1.9, -8.0], "offsetLimit1": [ox, cy + 1.9, -8.0],      # low chase
           "offset2": [ox, cy + 3.6, -11.0], "offsetLimit2": [ox, cy + 3.6, -11.0],    # high chase
           "offset3": [0, cy + 1.25, 0.2], "offsetLimit3": [0, cy + 1.25, 0.2]}        # over the bonnet
    children = []
    if labels3d:
        children.append(in_run_labels_3d(lv))
        children.append(results_3d(lv))
    return obj("Main Camera", id="MainCamera", tag="MainCamera", position=[xs, cy + 1.9, -8.0], rotation=[8, 0, 0],
               components=[{"type": "Camera", "fieldOfView": 40, "nearClip": 0.2, "farClip": 900}, cam],
               children=children)

# Labels float 4 units in front of the camera. With the narrowest view (31 degrees) and a portrait
# screen that window is about 1.24 wide and 2.2 high; the top right holds the pause buttons.
def in_run_labels_3d(lv):
    hi = lv["labelColor"]
    return obj("InGameUI3D", position=[0, 0, 4], active=False, children=[
        tmesh("speedTextOut", [0.006, 0.874, 0.01], "0", 60, 0.02, "#000000"),
        tmesh("speedText", [0, 0.88, 0], "0", 60, 0.02, hi),
        tmesh("textKmh", [0, 0.78, 0], "km/h", 26, 0.02, hi),
        tmesh("distanceTextOut", [-0.544, 0.944, 0.01], "0.00", 40, 0.02, "#000000", anchor="MiddleLeft"),
        tmesh("distanceText", [-0.55, 0.95, 0], "0.00", 40, 0.02, "#FFFFFF", anchor="MiddleLeft"),
        tmesh("distanceUnit", [-0.55, 0.885, 0], "KM", 22, 0.02, "#FFFFFF", anchor="MiddleLeft"),
        tmesh("scoreTextOut", [-0.544, 0.774, 0.01], "0", 40, 0.02, "#000000", anchor="MiddleLeft"),
        tmesh("scoreText", [-0.55, 0.78, 0], "0", 40, 0.02, hi, anchor="MiddleLeft"),
        tmesh("scoreUnit", [-0.55, 0.715, 0], "SCORE", 22, 0.02, "#FFFFFF", anchor="MiddleLeft"),
    ])

def results_3d(lv):
    # The results screen as 3D labels 3.6 units in front of the camera, with screen buttons
    # below it that slide in.
    rows = [("DISTANCE", "EndDistance", "EndDistanceCash"), ("HIGH SPEED", "EndHighSpeed", "EndHighSpeedCash"),
            ("OVERTAKES", "EndOvertakes", "EndOvertakesCash"), ("CHECKPOINTS", "EndCheckpoints", "EndCheckpointsCash")]
    kids = [obj("Backdrop", position=[0, 0.15, 0.05], components=[renderer(
                [part("Box", [0, 0, 0], [1.08, 1.5, 0.02])], [mat("Results_Backdrop", [0.05, 0.06, 0.09, 0.82])])]),
            tmesh("gameOverTxt", [0, 0.78, 0], "", 50, 0.02, "#FF4B3E"),
            tmesh("scoreCaption", [0, 0.66, 0], "SCORE", 22, 0.02, "#CCCCCC"),
            tmesh("EndScore", [0, 0.56, 0], "0", 50, 0.02, "#FFFFFF"),
            obj("NewSticker", position=[0.36, 0.6, -0.01], active=False, scale=0.1, children=[
                obj("StickerStar", components=[renderer([part("Sphere", [0, 0, 0], [0.3, 0.3, 0.02], segments=10)],
                                                        [mat("Sticker_Gold", "#FFC21A", emissive=True)])]),
                tmesh("StickerText", [0, 0, -0.02], "NEW!", 30, 0.02, "#7A1E00")])]
    y = 0.4
    for caption, value, cash in rows:
        kids.append(tmesh(value + "Caption", [-0.48, y, 0], caption, 22, 0.02, "#CCCCCC", anchor="MiddleLeft"))
        kids.append(tmesh(value, [0.14, y, 0], "", 26, 0.02, "#FFFFFF", anchor="MiddleRight"))
        kids.append(tmesh(cash, [0.48, y, 0], "", 26, 0.02, "#FFD23F", anchor="MiddleRight"))
        y -= 0.12
    kids.append(tmesh("cashCaption", [-0.48, y - 0.04, 0], "CASH EARNED", 24, 0.02, "#FFD23F", anchor="MiddleLeft"))
    kids.append(tmesh("EndCash", [0.48, y - 0.04, 0], "", 36, 0.02, "#FFD23F", anchor="MiddleRight"))
    kids.append(tmesh("balanceCaption", [-0.48, y - 0.17, 0], "BALANCE", 20, 0.02, "#CCCCCC", anchor="MiddleLeft"))
    kids.append(tmesh("EndBalance", [0.48, y - 0.17, 0], "", 26, 0.02, "#FFFFFF", anchor="MiddleRight"))
    # Screen buttons of this presentation; they start 40 px out and slide back.
    kids.append(obj("EndScoreCanvas", components=[{"type": "Canvas", "referenceResolution": [720, 1280], "sortOrder": 6}],
                    children=[
        ui("EndPlayAgainButton", [0.5, 0], [-160, 150], [280, 110],
           [image("#2EA043", "buttonNormal", 24), button([bind("GameController", "VornGamePlayController", "RestartThisLevel")])],
           children=[label_ui("EndPlayAgainLabel", [0.5, 0.5], [0, 0], [280, 110], "PLAY AGAIN", 36, bold=True)]),
        ui("EndMainMenuButton", [0.5, 0], [160, 150], [280, 110],
           [image("#1F6FEB", "buttonNormal", 24), button([bind("GameController", "VornGamePlayController", "LoadLevel", "MainMenu")])],
           children=[label_ui("EndMainMenuLabel", [0.5, 0.5], [0, 0], [280, 110], "MENU", 36, bold=True)])]))
    displayer = {"type": "EndScoreDisplayer",
                 "cashText": {"ref": "EndCash"}, "distancetext": {"ref": "EndDistance"},
                 "highSpeedText": {"ref": "EndHighSpeed"}, "OvertakesText": {"ref": "EndOvertakes"},
                 "overtakesTextCash": {"ref": "EndOvertakesCash"}, "CheckpointsText": {"ref": "EndCheckpoints"},
                 "CheckpointsTextCash": {"ref": "EndCheckpointsCash"}, "distanceTextCash": {"ref": "EndDistanceCash"},
                 "highspeedTextCash": {"ref": "EndHighSpeedCash"}, "scoreText": {"ref": "EndScore"},
                 "availableCashText": {"ref": "EndBalance"},
                 "playAgainButton": {"ref": "EndPlayAgainButton"}, "mainMenuButton": {"ref": "EndMainMenuButton"},
                 "NewSticker": {"ref": "NewSticker"}}
    return obj("EndScoreMenu3D", position=[0, 0, 3.6], active=False, components=[displayer], children=kids)

# ---------------- screen UI ----------------
def screen_ui(lv, vorn_results, vorn_run_texts):
    # The run display, the wallet and the results panel; the pedals, the pause menu and the tilt
    # hint come with the controls template (drawn above this canvas).
    accent = lv["uiAccent"]
    run = []
    if vorn_run_texts:
        run += [
            ui("VornSpeedPanel", [0.5, 1], [0, -95], [250, 150], [image("#00000080", "roundedPanel", 30)], children=[
                label_ui("VornSpeed", [0.5, 0.5], [0, 18], [240, 90], "0", 72, bold=True, outline="#000000"),
                label_ui("VornKmh", [0.5, 0], [0, 24], [200, 36], "km/h", 26)]),
            ui("VornDistanceGroup", [0, 1], [125, -75], [220, 110], [image("#00000080", "roundedPanel", 24)], children=[
                label_ui("VornDistance", [0.5, 0.5], [0, 12], [210, 60], "0.00", 44, bold=True),
                label_ui("VornDistanceUnit", [0.5, 0], [0, 20], [200, 30], "KM", 22)]),
            ui("VornScoreGroup", [0, 1], [125, -195], [220, 110], [image("#00000080", "roundedPanel", 24)], children=[
                label_ui("VornScore", [0.5, 0.5], [0, 12], [210, 60], "0", 44, bold=True),
                label_ui("VornScoreUnit", [0.5, 0], [0, 20], [200, 30], "SCORE", 22)]),
        ]
    run += [
        ui("VornHighSpeedUi", [0.5, 1], [0, -215 if vorn_run_texts else -330], [300, 70], [image("#18C81899", "roundedPanel", 30)], children=[
            label_ui("VornHighSpeedCaption", [0, 0.5], [80, 0], [150, 60], "HIGH SPEED", 22, bold=True),
            label_ui("VornHighSpeed", [1, 0.5], [-70, 0], [130, 60], "", 34, bold=True)]),
        ui("VornComboUi", [0.5, 1], [0, -300 if vorn_run_texts else -415], [220, 70], [image(accent + "CC", "roundedPanel", 30)], children=[
            label_ui("VornComboCaption", [0, 0.5], [65, 0], [120, 60], "COMBO", 24, bold=True),
            label_ui("VornComboText", [1, 0.5], [-50, 0], [90, 60], "", 40, bold=True)]),
    ]
    children = [ui("VornRunDisplay", [0.5, 0.5], [0, 0], [720, 1280], [], children=run),
                ui("VornCoinDisplay", [0, 1], [125, -310 if vorn_run_texts else -500], [220, 70],
                   [image("#00000080", "roundedPanel", 24), {"type": "VornTotalCoins", "coinsTxt": {"ref": "VornCoinsText"}}],
                   children=[ui("VornCoinIcon", [0, 0.5], [35, 0], [44, 44], [image("#FFC21A", "coin", 22)]),
                             label_ui("VornCoinsText", [0.5, 0.5], [20, 0], [140, 56], "", 30, bold=True)])]
    if vorn_results:
        children.append(vorn_results_panel(lv))
    return obj("RunUI", components=[{"type": "Canvas", "referenceResolution": [720, 1280], "sortOrder": 0}],
               children=children)

def controls_ui():
    return {"template": "UI/Controls", "name": "Controls",
            "set": {"UIControl": {"distanceInGameContainer": {"ref": "VornRunDisplay"},
                                  "coinIngameCointainer": {"ref": "VornCoinDisplay"}}}}

def vorn_results_panel(lv):
    accent = lv["uiAccent"]
    def row(caption, value, money, y):
        words = {"VornCaptionDistance": "DISTANCE", "VornCaptionHighSpeed": "HIGH SPEED",
                 "VornCaptionOvertakes": "OVERTAKES", "VornCaptionCheckpoints": "CHECKPOINTS"}
        return [label_ui(caption, [0, 1], [150, y], [240, 60], words[caption], 30, align="MiddleLeft"),
                label_ui(value, [0.5, 1], [60, y], [200, 60], "", 36, bold=True, align="MiddleRight"),
                label_ui(money, [1, 1], [-110, y], [180, 60], "", 36, bold=True, color="#FFD23F", align="MiddleRight")]
    kids = [label_ui("VornFinalTitle", [0.5, 1], [0, -90], [560, 90], "RUN OVER", 60, bold=True, color=accent),
            label_ui("VornFinalScoreCaption", [0.5, 1], [0, -165], [400, 40], "SCORE", 28),
            label_ui("VornFinalScore", [0.5, 1], [0, -225], [500, 90], "0", 76, bold=True),
            ui("VornNewRecord", [1, 1], [-125, -205], [380, 150], [image("#FFC21A", "roundedPanel", 70)], active=False,
               scale=0.1, children=[label_ui("VornNewRecordText", [0.5, 0.5], [0, 0], [360, 120], "NEW RECORD!", 24, bold=True,
                                             color="#7A1E00")])]
    y = -320
    for caption, value, money in (("VornCaptionDistance", "VornFinalDistance", "VornFinalDistMoney"),
                                  ("VornCaptionHighSpeed", "VornFinalHighSpeed", "VornFinalHighSpeedMoney"),
                                  ("VornCaptionOvertakes", "VornFinalOverTake", "VornFinalOverTakeMoney"),
                                  ("VornCaptionCheckpoints", "VornFinalCheckPoints", "VornFinalCheckPointsMoney")):
        kids += row(caption, value, money, y)
        y -= 75
    kids += [label_ui("VornCashCaption", [0, 1], [150, y - 20], [240, 70], "CASH", 36, bold=True, color="#FFD23F",
                      align="MiddleLeft"),
             label_ui("VornFinalCash", [1, 1], [-150, y - 20], [260, 80], "0", 56, bold=True, align="MiddleRight"),
             label_ui("VornBalanceCaption", [0, 1], [150, y - 100], [240, 50], "BALANCE", 26, align="MiddleLeft"),
             label_ui("VornMoneyEarned", [1, 1], [-150, y - 100], [260, 50], "", 32, align="MiddleRight"),
             # The buttons wait off screen and slide in to 400 px from the ends of a strip wider
             # than the screen, so that they come to rest side by side.
             ui("VornFinishButtons", [0.5, 0], [0, 160], [1040, 130], [], children=[
                 ui("VornGameFisnishRestart", [0, 0.5], [-300, 0], [230, 110],
                    [image("#2EA043", "buttonNormal", 26),
                     button([bind("GameController", "VornGamePlayController", "RestartThisLevel")])],
                    children=[label_ui("VornRestartText", [0.5, 0.5], [0, 0], [230, 110], "PLAY AGAIN", 32, bold=True)]),
                 ui("VornGameFisnishMainMenu", [1, 0.5], [300, 0], [230, 110],
                    [image("#1F6FEB", "buttonNormal", 26),
                     button([bind("GameController", "VornGamePlayController", "LoadLevel", "MainMenu")])],
                    children=[label_ui("VornMainMenuText", [0.5, 0.5], [0, 0], [230, 110], "MENU", 32, bold=True)])])]
    return ui("VornGameEndPanel", [0.5, 0.5], [0, 0], [720, 1280], [image("#0B0E14E6"),
              {"type": "VornGameEndScoreDisplayer", "NewSticker": {"ref": "VornNewRecord"}}], children=kids, active=False)

# ---------------- sound ----------------
def sound(lv):
    return {"template": "Audio/SoundController", "name": "SoundController"}

# ---------------- road ----------------
def road_tiles(lv):
    L, R = lv["xLimitLeft"], lv["xLimitRight"]
    xc = (L + R) / 2
    # The road texture paints its four lanes across the middle 90 % of its width.
    road = 4 * LANE_SPACING / 0.9
    shoulder = 0.8
    width = road + 2 * shoulder
    rnd = random.Random(lv["seed"])
    tiles = []
    shoulder_index = 1 + len(lv["roadsideMaterials"])
    for i in range(TILES):
        z = FIRST_TILE_Z + TILE * i
        surface = obj("Surface", components=[renderer(
            [part("Plane", [xc, 0, TILE / 2], [road, 1, TILE], 0, uvScale=[1, 10]),
             part("Plane", [xc - road / 2 - shoulder / 2, -0.005, TILE / 2], [shoulder, 1, TILE], shoulder_index),
             part("Plane", [xc + road / 2 + shoulder / 2, -0.005, TILE / 2], [shoulder, 1, TILE], shoulder_index)] +
            lv["roadside"](xc, width),
            [mat("Road_" + lv["name"], lv["roadColor"], texture="road")] + lv["roadsideMaterials"] +
            [mat("Shoulder_" + lv["name"], [c * 0.85 for c in lv["roadColor"]], texture="concrete")])])
        kids = [surface] + lv["scenery"](rnd, i, xc, width)
        tiles.append(obj("RoadTile%d" % i, position=[0, 0, z], children=kids))
    vis = {"type": "Visibility", "LevelF": [{"ref": "RoadTile%d" % i} for i in range(TILES)],
           "target": {"ref": "MainCamera"}, "TerrainSize": TILE, "TerrainTiles": TILES,
           "CameraMultiplier": CAMERA_MULTIPLIER}
    return obj("Road", components=[vis], children=tiles)

# ---------------- the level ----------------
def level(lv):
    vorn = lv["presentation"] == "vorn"
    lanes = lanes_of(lv["xLimitLeft"], lv["xLimitRight"])
    for x in lanes:
        assert lv["xLimitLeft"] < x < lv["xLimitRight"]
    gpc = {"type": "GamePlayController", "Lanes": lanes, "trafficCarY": lv["trafficCarY"], "TrafficLimit": 8,
           "SpawnsPerSecond": 1, "trafficCars": [{"template": "Traffic/" + t} for t in lv["traffic"]],
           "playerCars": [{"template": "Cars/" + c} for c in CARS], "playerObj": {"ref": "PlayerPlaceholder"},
           "camScript": {"ref": "MainCamera"}}
    if vorn:
        gpc.update({"gameEndMenu": {"ref": "VornGameEndPanel"}, "inGameUI": {"ref": "VornRunDisplay"}})
    else:
        gpc.update({"gameEndMenu": {"ref": "EndScoreMenu3D"}, "inGameUI": {"ref": "InGameUI3D"}})
        # The high-speed and combo badges are the screen ones; the 3D labels carry the figures.
        for f in ("distanceText", "distanceTextOut", "speedText", "speedTextOut", "gameOverTxt", "scoreText",
                  "scoreTextOut", "textKmh"):
            gpc[f] = {"ref": f}
    objects = [
        obj("GameController", components=[gpc, {"type": "VornGamePlayController"}, {"type": "HelperScript"}]),
        obj("PlayerPlaceholder", position=[lv["xStart"], lv["carY"], 0], components=[renderer(
            [part("Box", [0, 0.45, 0], [1.1, 0.5, 3.6]), part("Wedge", [0, 0.85, -0.2], [1.0, 0.35, 1.8], 0, taper=0.4)],
            [mat("Placeholder_Grey", [0.5, 0.5, 0.55])], shadow=True)]),
        camera(lv, not vorn),
        obj("Sun", rotation=lv["sunRotation"], components=[{"type": "Light", "color": lv["sunColor"],
                                                             "intensity": lv["sunIntensity"]}]),
        obj("Sky", components=[dict({"type": "Sky"}, **lv["sky"])]),
        road_tiles(lv),
        screen_ui(lv, vorn, vorn),
        controls_ui(),
        sound(lv),
    ] + lv.get("landmarks", [])
    dump("%s/%s.json" % (SCENES, lv["name"]), {"name": lv["name"], "objects": objects})

if __name__ == "__main__":
    for lv in LEVELS:
        level(lv)
        print("wrote", lv["name"])
