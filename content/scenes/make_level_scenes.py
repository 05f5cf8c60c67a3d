#!/usr/bin/env python3
"""Writes the four road level scenes (highway.json, City.json, Desert2.json, Desert3.json).

The scene files are the data the game loads; this script is how they were laid out, so that a
change to the road, the scenery or the UI of every level is made once. Run it from anywhere:
    python3 content/scenes/make_level_scenes.py [--out DIR]
The traffic templates come from make_traffic_templates.py next to it.
"""
import math
import random

import scene_json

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

# The direction signs beside the road.
ROAD_SIGNS = ["CITY  8 km", "EXIT 12", "DESERT 40 km", "HILLS 25 km", "LANE RUSH", "NORTH"]

def road_sign(name, xc, width, z, side, caption):
    # A green direction sign on two posts beyond the guard rail. It stands beside the road rather
    # than over it: the high chase view rides 8 m up and would pass through an overhead gantry.
    x = xc + side * (width / 2 + 3.2)
    parts = []
    for dx in (-1.1, 1.1):
        parts.append(part("CylinderY", [x + dx, 2.6, 0.12], [0.16, 5.2, 0.16], 0, segments=6))
    parts += [part("Box", [x, 4.3, 0.05], [3.5, 1.5, 0.06], 2),    # white border
              part("Box", [x, 4.3, 0.0], [3.36, 1.36, 0.06], 1)]   # the green board
    return obj(name, position=[0, 0, z], components=[renderer(parts, [
        mat("SignPost_Steel", "#9BA3AB", gloss=0.6), mat("Sign_Green", "#17704A"), mat("Sign_Border", "#F2F4F2")], True)],
        children=[tmesh(name + "Text", [x, 4.3, -0.08], caption, 60, 0.06, "#FFFFFF")])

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
                 [mat("Canal_Water", "#4F8FC0", texture="water", gloss=0.9)]),
        {"type": "uvscro", "uvAnimationRate": [0.02, 0.12], "uvAnimationRate2": [0.02, 0.12]}]))
    if i % 2 == 0:
        out.append(road_sign("RoadSign%d" % i, xc, width, 30, 1 if i % 4 == 0 else -1,
                             ROAD_SIGNS[(i // 2) % len(ROAD_SIGNS)]))
    if i == 4:
        out.append(obj("Windsock", position=[xc + edge + 7, 0, 30], components=[renderer(
            [part("CylinderY", [0, 2.5, 0], [0.12, 5, 0.12], 0, segments=6)], [mat("Windsock_Pole", "#BBBBBB")])],
            children=[obj("Sock", position=[0, 4.8, 0], components=[
                renderer([part("Cone", [0, 0, 0.8], [0.6, 1.6, 0.6], 0, rotation=[90, 0, 0])], [mat("Windsock_Cloth", "#F26B1D")]),
                {"type": "DirRot", "Degrees": 70, "Speed": 0.15}])]))
    return out

# ---------------- City: blocks and towers ----------------
CITY_COLORS = ["#8C9BAB", "#B7A99A", "#6F7D8C", "#C9C3B6", "#9E8B7C", "#5E6B78", "#A7B4BF", "#D0C7B0"]

CROSS = (44.0, 56.0)   # the side street of every block, along z in the tile

def city_roadside(xc, width):
    # Sidewalks and curbs broken by the side street, the street itself, and the zebra crossings
    # either side of it.
    p = []
    runs = ((0.0, CROSS[0]), (CROSS[1], 100.0))
    for s in (-1, 1):
        for z0, z1 in runs:
            p.append(part("Box", [xc + s * (width / 2 + 2.2), 0.08, (z0 + z1) / 2], [4.2, 0.16, z1 - z0], 1))
            p.append(part("Box", [xc + s * (width / 2 + 0.12), 0.1, (z0 + z1) / 2], [0.24, 0.2, z1 - z0], 2))
        p.append(part("Plane", [xc + s * (width / 2 + 2.15), -0.01, sum(CROSS) / 2], [4.3, 1, CROSS[1] - CROSS[0]], 3))
        for k in range(8):   # the side street's centre line
            p.append(part("Box", [xc + s * (width / 2 + 5.5 + 4 * k), 0.005, sum(CROSS) / 2], [2.0, 0.01, 0.15], 4))
    road = width - 1.6
    for zc in (CROSS[0] - 1.6, CROSS[1] + 1.6):
        for k in range(7):
            p.append(part("Box", [xc - road / 2 + (k + 0.5) * road / 7, 0.012, zc], [0.5, 0.02, 2.4], 4))
        p.append(part("Box", [xc, 0.012, zc - 1.7 if zc < 50 else zc + 1.7], [road, 0.02, 0.3], 4))   # stop line
    p += verges(xc, width, 4.3, 60, 3, y=-0.01)
    return p

def traffic_lights(name, xc, width):
    # Four signal posts at the corners of the side street, their arms over the road.
    parts = []
    for s, z in ((-1, CROSS[0] - 0.6), (1, CROSS[0] - 0.6), (-1, CROSS[1] + 0.6), (1, CROSS[1] + 0.6)):
        x = xc + s * (width / 2 + 0.7)
        parts.append(part("CylinderY", [x, 2.6, z], [0.16, 5.2, 0.16], 0, segments=6))
        parts.append(part("Box", [x - s * 1.4, 5.0, z], [2.8, 0.12, 0.12], 0))
        head = x - s * 2.4
        parts.append(part("Box", [head, 4.45, z], [0.36, 1.0, 0.3], 0))
        for k, m in enumerate((1, 2, 3)):
            parts.append(part("Box", [head, 4.77 - 0.32 * k, z - 0.16 if z < 50 else z + 0.16], [0.22, 0.22, 0.04], m))
    return obj(name, components=[renderer(parts, [
        mat("Signal_Pole", "#2F3439"), mat("Signal_Red", "#4A1410"), mat("Signal_Amber", "#5A4210"),
        mat("Signal_Green", "#35E07A", emissive=True)])])

def street_trees(name, xc, width, rnd):
    parts = []
    for s in (-1, 1):
        for z in (24.5, 74.5):
            x = xc + s * (width / 2 + 3.3)
            h = rnd.uniform(3.6, 4.6)
            parts += [part("Box", [x, 0.25, z], [1.1, 0.5, 1.1], 0),
                      part("CylinderY", [x, 0.5 + h * 0.3, z], [0.22, h * 0.6, 0.22], 1, segments=6),
                      part("Sphere", [x, 0.5 + h * 0.72, z], [2.4, 2.2, 2.4], 2, segments=10)]
    return obj(name, components=[renderer(parts, [
        mat("Planter_Stone", "#8A8780"), mat("StreetTree_Trunk", "#5A4030"), mat("StreetTree_Leaf", "#4E8A3A")], True)])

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
        k = 0
        for z, end in ((2, CROSS[0] - 1.5), (CROSS[1] + 3, 98)):   # the blocks either side of the side street
            while end - z > 6:
                d = min(rnd.uniform(12, 24), end - z)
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
    out.append(traffic_lights("TrafficLights%d" % i, xc, width))
    out.append(street_trees("StreetTrees%d" % i, xc, width, rnd))
    if i % 2 == 0:
        out.append(obj("Billboard%d" % i, position=[xc + (width / 2 + 9), 0, CROSS[1] + 1.5], components=[
            renderer([part("CylinderY", [0, 4, 0], [0.4, 8, 0.4], 0, segments=8),
                      part("Box", [0, 10, 0], [9, 4, 0.3], 1, uvScale=[2, 1])],
                     [mat("Billboard_Post", "#444A50"), mat("Billboard_Face", "#FFB347", texture="windows", emissive=True)]),
            {"type": "uvscro", "materialIndex": 1, "uvAnimationRate": [0.25, 0], "uvAnimationRate2": [0.25, 0]}]))
    return out

# ---------------- Desert2: dunes and cacti ----------------
def desert_roadside(xc, width):
    p = verges(xc, width, 0, 30, 1)
    for s in (-1, 1):   # white marker posts with red reflectors every 20 m
        for k in range(5):
            z = 10 + 20 * k
            p += [part("Box", [xc + s * (width / 2 + 0.9), 0.45, z], [0.12, 0.9, 0.12], 4),
                  part("Box", [xc + s * (width / 2 + 0.9), 0.78, z - 0.065], [0.08, 0.16, 0.02], 5)]
    p += [part("Box", [xc - width / 2 + 0.05, 0.01, 50], [0.1, 0.02, 100], 2),
          part("Box", [xc + width / 2 - 0.05, 0.01, 50], [0.1, 0.02, 100], 2)]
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

def mesa(name, x, z, w, d, h, rnd):
    # A flat-topped butte in red bands, its cap overhanging a little.
    parts = [part("Box", [0, h * 0.3, 0], [w, h * 0.6, d], 0),
             part("Box", [rnd.uniform(-1, 1), h * 0.75, rnd.uniform(-1, 1)], [w * 0.86, h * 0.3, d * 0.84], 1),
             part("Box", [0, h * 0.93, 0], [w * 0.9, h * 0.08, d * 0.88], 2),
             part("Wedge", [w * 0.5 + h * 0.2, h * 0.15, 0], [h * 0.4, h * 0.3, d * 0.9], 0, rotation=[0, 90, 0], taper=1),
             part("Wedge", [-w * 0.5 - h * 0.2, h * 0.15, 0], [h * 0.4, h * 0.3, d * 0.9], 0, rotation=[0, -90, 0], taper=1)]
    return obj(name, position=[x, 0, z], rotation=[0, rnd.uniform(-20, 20), 0], components=[renderer(parts, [
        mat(name + "_Rock", "#B8693E"), mat(name + "_Band", "#A55A35"), mat(name + "_Cap", "#8C4B2C")])])

def desert2_scenery(rnd, i, xc, width):
    edge = width / 2
    out = []
    side = 1 if i % 2 == 0 else -1
    out.append(mesa("Mesa%d" % i, xc + side * rnd.uniform(50, 95), rnd.uniform(10, 90), rnd.uniform(28, 55),
                    rnd.uniform(20, 38), rnd.uniform(14, 26), rnd))
    if i % 3 == 2:
        out.append(mesa("FarMesa%d" % i, xc - side * rnd.uniform(160, 230), rnd.uniform(10, 90), rnd.uniform(40, 70),
                        rnd.uniform(25, 40), rnd.uniform(22, 34), rnd))
    for k in range(3):
        s = -1 if k % 2 == 0 else 1
        out.append(dune("Dune%d_%d" % (i, k), xc + s * rnd.uniform(40, 120), rnd.uniform(0, 100), rnd.uniform(30, 60),
                        rnd.uniform(8, 18), rnd.choice(["#D9A86C", "#CF9B5E", "#E0B47A"])))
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
    mats = [mat(name + "_Wall", "#C8412A"), mat(name + "_Roof", "#2E3B45"), mat(name + "_Pillar", "#7A1C14"),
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

def peak(name, x, z, h, base, rnd):
    # A steep mountain with a snow cap; the haze pales it with distance.
    cap = 0.2
    parts = [part("Cone", [0, h * 0.5, 0], [base, h, base * rnd.uniform(0.8, 1.0)], 0, segments=7),
             part("Cone", [base * 0.18, h * 0.32, 0], [base * 0.7, h * 0.64, base * 0.6], 0, segments=6),
             part("Cone", [0, h * (1 - cap / 2) + 0.3, 0], [base * cap * 1.04, h * cap, base * cap * 1.04 * 0.9], 1, segments=7)]
    return obj(name, position=[x, -2, z], rotation=[0, rnd.uniform(0, 360), 0], components=[renderer(parts, [
        mat(name + "_Rock", rnd.choice(["#44525C", "#4A5561", "#3E4A52"])), mat(name + "_Snow", "#F3F6F8")])])

def desert3_scenery(rnd, i, xc, width):
    edge = width / 2
    out = []
    out.append(peak("Peak%d" % i, xc - rnd.uniform(95, 150), rnd.uniform(0, 100), rnd.uniform(130, 190),
                    rnd.uniform(70, 100), rnd))
    if i % 2 == 1:
        out.append(peak("ValleyPeak%d" % i, xc + rnd.uniform(110, 170), rnd.uniform(0, 100), rnd.uniform(100, 160),
                        rnd.uniform(70, 95), rnd))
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
                 [mat("River_Water", "#4C8FA8", texture="water", gloss=0.9)]),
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
         presentation="vorn", roadColor=[0.34, 0.35, 0.37], uiAccent="#F2B705",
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
         presentation="3d", roadColor=[0.27, 0.28, 0.3], uiAccent="#58A6FF",
         traffic=["SmallCar", "FamilySedan", "CityBus", "DeliveryVan", "Police-Car", "Ambulance", "SchoolBus",
                  "IceCreamtruck", "ArmoredTruck", "PickupTruck"],
         roadside=city_roadside,
         roadsideMaterials=[mat("Sidewalk_Concrete", "#A9A9A4", texture="concrete"), mat("Curb_Stone", "#D5D5CF"),
                            mat("Lot_Asphalt", "#55585C", texture="concrete"), mat("Crossing_Paint", "#E9E9E4")],
         scenery=city_scenery, ambience="ambienceCity", overtakeText="UI/OvertakeText",
         sunRotation=[30, -55, 0], sunColor=[1, 0.88, 0.75], sunIntensity=0.95,
         sky=dict(top="#2B3F66", horizon="#E6A57E", ground="#55585C", fogColor="#C4A58F", fogStart=90, fogEnd=380,
                  ambient=[0.45, 0.44, 0.5], horizonStyle=0, horizonColor="#6A6F7A")),
    dict(name="Desert2", xLimitLeft=-2.9, xLimitRight=3.1, xStart=0.21, carY=0.0, trafficCarY=0.0, seed=37,
         presentation="3d", roadColor=[0.3, 0.29, 0.28], uiAccent="#F0883E",
         traffic=["PickupTruck", "DeliverySemi", "CarTrailerAttach", "SmallCar", "ArmoredTruck", "FamilySedan",
                  "IceCreamtruck", "Police-Car", "DeliveryVan", "Ambulance"],
         roadside=desert_roadside,
         roadsideMaterials=[mat("Verge_Sand", "#C99A62", texture="sand"), mat("EdgeLine_White", "#F2F2F2"),
                            mat("Flats_Sand", "#D2A36B", texture="sand"), mat("Marker_White", "#EDEDE8"),
                            mat("Marker_Reflector", "#FF5A36", emissive=True)],
         scenery=desert2_scenery, ambience="ambienceDesert", overtakeText="UI/OvertakeText",
         sunRotation=[55, 20, 0], sunColor=[1, 0.9, 0.74], sunIntensity=1.1,
         sky=dict(top="#3A78C2", horizon="#F3C68C", ground="#C99A62", fogColor="#EDC89A", fogStart=150, fogEnd=520,
                  ambient=[0.55, 0.49, 0.42], horizonStyle=2, horizonColor="#B9774A")),
    dict(name="Desert3", xLimitLeft=-3.0, xLimitRight=3.25, xStart=0.21, carY=0.0, trafficCarY=0.0, seed=53,
         presentation="vorn", roadColor=[0.31, 0.32, 0.33], uiAccent="#E8452C",
         traffic=["SmallCar", "FamilySedan", "DeliveryVan", "Police-Car", "PickupTruck", "CityBus", "Ambulance",
                  "IceCreamtruck", "CarTrailerAttach", "DeliverySemi"],
         roadside=mountain_roadside,
         roadsideMaterials=[mat("StoneWall_Granite", "#8E8E86"), mat("Railing_Lacquer", "#B3261E"),
                            mat("Verge_Moss", "#4E6B3A", texture="grass")],
         scenery=desert3_scenery, ambience="ambienceMountain", overtakeText="UI/OvertakeText",
         sunRotation=[38, -30, 0], sunColor=[1, 0.95, 0.9], sunIntensity=0.9,
         sky=dict(top="#4F86BF", horizon="#E3E8EC", ground="#4E6B3A", fogColor="#D3DDE5", fogStart=110, fogEnd=520,
                  ambient=[0.5, 0.53, 0.56], horizonStyle=3, horizonColor="#5F6E78")),
]


CARS = ["Classic", "BMW", "Mitsu", "Truck", "Mustang", "Lambo"]   # garage order (shared/car_names.h)
TRAFFIC = ["SmallCar", "FamilySedan", "Police-Car", "IceCreamtruck", "SchoolBus", "CityBus", "PickupTruck",
           "DeliveryVan", "DeliverySemi", "CarTrailerAttach", "ArmoredTruck", "Ambulance"]

TILE = 100
TILES = 12
FIRST_TILE_Z = -200
CAMERA_MULTIPLIER = 4

# (height above the road, distance behind the car) of the three chase-camera views.
CAMERA_VIEWS = [(2.5, -8.6), (8.4, -19.0), (1.45, 0.4)]

LANE_SPACING = 1.45   # under the overtake window's 1.55: passing a car in the next lane counts

def lanes_of(left, right):
    centre = (left + right) / 2
    return [r3(centre + LANE_SPACING * (k - 1.5)) for k in range(4)]

# ---------------- camera and the 3D results ----------------
def camera(lv, results3d):
    xs = lv["xStart"]
    ox = r3(0.75 * xs)   # views 1 and 2 follow a quarter of the car's sideways movement
    cy = lv["carY"]
    # The game fixes each view's pitch and field of view (1: 8 and 40 degrees, 2: 19 and 31,
    # 3: level and 50); the offsets place the camera so that the car rides in the lower third of
    # a portrait screen with the road ahead above it.
    low, high, eye = CAMERA_VIEWS
    cam = {"type": "carCamera",
           "offset1": [ox, cy + low[0], low[1]], "offsetLimit1": [ox, cy + low[0], low[1]],        # low chase
           "offset2": [ox, cy + high[0], high[1]], "offsetLimit2": [ox, cy + high[0], high[1]],    # high chase
           "offset3": [0, cy + eye[0], eye[1]], "offsetLimit3": [0, cy + eye[0], eye[1]]}          # driver's eye
    children = [results_3d(lv)] if results3d else []
    return obj("Main Camera", id="MainCamera", tag="MainCamera", position=[xs, cy + low[0], low[1]], rotation=[8, 0, 0],
               components=[{"type": "Camera", "fieldOfView": 40, "nearClip": 0.2, "farClip": 900}, cam],
               children=children)

def slab(name, center, size, color, alpha=1.0):
    # A flat panel of the 3D results: a thin unlit box facing the camera, its colour as given
    # whatever the level's sun.
    c = color if alpha >= 1 else color + "%02X" % int(round(alpha * 255))
    m = mat(name, c, emissive=True)
    return obj(name, position=center, components=[renderer([part("Box", [0, 0, 0], size)], [m])])

def results_3d(lv):
    # The results as 3D labels 3.6 units in front of the camera (the narrowest view, 31 degrees,
    # sees a window about 1.0 wide and 2.0 high there), with screen buttons below that slide in.
    accent = lv["uiAccent"]
    rows = [("DISTANCE", "EndDistance", "EndDistanceCash"), ("HIGH SPEED", "EndHighSpeed", "EndHighSpeedCash"),
            ("OVERTAKES", "EndOvertakes", "EndOvertakesCash"), ("CHECKPOINTS", "EndCheckpoints", "EndCheckpointsCash")]
    # The panels are opaque: see-through meshes are drawn far to near by their centres, which
    # would put the backdrop over the header above it.
    kids = [slab("Backdrop", [0, 0.24, 0.06], [1.08, 1.28, 0.01], "#10141C"),
            slab("BackdropHeader", [0, 0.78, 0.05], [1.08, 0.2, 0.01], accent),
            tmesh("gameOverTxt", [0, 0.78, 0], "", 46, 0.02, ink_on(accent)),
            tmesh("scoreCaption", [0, 0.63, 0], "SCORE", 22, 0.02, "#AEB6C2"),
            tmesh("EndScore", [0, 0.53, 0], "0", 56, 0.02, "#FFFFFF"),
            # The sticker pops in beside the score when the run beats the level's best.
            obj("NewSticker", position=[0.34, 0.57, -0.01], rotation=[0, 0, -12], active=False, scale=0.1, children=[
                obj("StickerBurst", components=[renderer(
                    [part("Box", [0, 0, 0], [0.24, 0.24, 0.01], rotation=[0, 0, a]) for a in (0, 30, 60)],
                    [mat("Sticker_Burst", "#FFC21A", emissive=True)])]),
                obj("StickerDisc", position=[0, 0, -0.006], components=[renderer(
                    [part("Cylinder", [0, 0, 0], [0.005, 0.2, 0.2], rotation=[0, 90, 0], segments=24)],
                    [mat("Sticker_Disc", "#FFE27A", emissive=True)])]),
                tmesh("StickerText", [0, 0.005, -0.012], "NEW!", 30, 0.02, "#7A1E00")])]
    y = 0.38
    for k, (caption, value, cash) in enumerate(rows):
        if k % 2 == 0:
            kids.append(slab(value + "Band", [0, y, 0.04], [1.0, 0.11, 0.005], "#1C222D"))
        kids.append(tmesh(value + "Caption", [-0.46, y, 0], caption, 22, 0.02, "#AEB6C2", anchor="MiddleLeft"))
        kids.append(tmesh(value, [0.16, y, 0], "", 26, 0.02, "#FFFFFF", anchor="MiddleRight"))
        kids.append(tmesh(cash, [0.46, y, 0], "", 26, 0.02, "#FFD23F", anchor="MiddleRight"))
        y -= 0.12
    kids.append(slab("CashRule", [0, y + 0.04, 0.04], [0.92, 0.006, 0.005], "#8A7433"))
    kids.append(tmesh("cashCaption", [-0.46, y - 0.04, 0], "CASH EARNED", 24, 0.02, "#FFD23F", anchor="MiddleLeft"))
    kids.append(tmesh("EndCash", [0.46, y - 0.04, 0], "", 38, 0.02, "#FFD23F", anchor="MiddleRight"))
    kids.append(tmesh("balanceCaption", [-0.46, y - 0.17, 0], "BALANCE", 20, 0.02, "#AEB6C2", anchor="MiddleLeft"))
    kids.append(tmesh("EndBalance", [0.46, y - 0.17, 0], "", 26, 0.02, "#FFFFFF", anchor="MiddleRight"))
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
    # The backdrop spans 1.08 x 1.28 around (0, 0.24); ViewFit keeps that whole on any screen.
    return obj("EndScoreMenu3D", position=[0, 0, 3.6], active=False,
               components=[displayer, {"type": "ViewFit", "size": [1.08, 1.84]}], children=kids)

# ---------------- screen UI ----------------
def ink_on(background):
    # Dark text on a light colour, white on a dark one.
    r, g, b = (int(background[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return "#1A1205" if 0.299 * r + 0.587 * g + 0.114 * b > 0.6 else "#FFFFFF"

PANEL = "#0D1320B3"   # the dark see-through panels of the run display

def hud_panel(name, pos, size, value_name, value_size, unit_name, unit, unit_color="#C8D1DC"):
    # A figure with its unit under it, on a rounded panel hung from the top left.
    w, h = size
    return ui(name, [0, 1], pos, size, [image(PANEL, "roundedPanel", 22)], children=[
        label_ui(value_name, [0.5, 0.5], [0, 12], [w - 10, h * 0.55], "0", value_size, bold=True),
        label_ui(unit_name, [0.5, 0], [0, 20], [w - 20, 30], unit, 21, bold=True, color=unit_color)])

def screen_ui(lv, vorn_results):
    # The run display, the wallet and the results panel; the pedals, the pause menu and the tilt
    # hint come with the controls template (drawn above this canvas). The figures stack down the
    # left, the speed sits top centre and the pause and camera buttons top right.
    accent = lv["uiAccent"]
    run = [
        ui("VornSpeedPanel", [0.5, 1], [0, -95], [250, 150], [image(PANEL, "roundedPanel", 30)], children=[
            ui("VornSpeedAccent", [0.5, 0], [0, 8], [120, 6], [image(accent, "roundedPanel", 3)]),
            label_ui("VornSpeed", [0.5, 0.5], [0, 18], [240, 90], "0", 72, bold=True, outline="#000000"),
            label_ui("VornKmh", [0.5, 0], [0, 30], [200, 36], "km/h", 26, bold=True, color="#C8D1DC")]),
        hud_panel("VornDistanceGroup", [125, -75], [220, 110], "VornDistance", 44, "VornDistanceUnit", "KM"),
        hud_panel("VornScoreGroup", [125, -195], [220, 110], "VornScore", 44, "VornScoreUnit", "SCORE"),
        # The badges hang under the speed, clear of the panels on the left (which end at x 235).
        ui("VornHighSpeedUi", [0.5, 1], [0, -212], [246, 64], [image("#18C818CC", "roundedPanel", 30)], children=[
            label_ui("VornHighSpeedCaption", [0, 0.5], [62, 0], [110, 56], "HIGH SPEED", 19, bold=True),
            label_ui("VornHighSpeed", [1, 0.5], [-62, 0], [120, 56], "", 32, bold=True)]),
        ui("VornComboUi", [0.5, 1], [0, -290], [220, 64], [image(accent + "DD", "roundedPanel", 30)], children=[
            label_ui("VornComboCaption", [0, 0.5], [65, 0], [120, 56], "COMBO", 24, bold=True, color=ink_on(accent)),
            label_ui("VornComboText", [1, 0.5], [-50, 0], [90, 56], "", 40, bold=True, color=ink_on(accent))]),
    ]
    # The run display spans the safe area, so its panels hang from the same corners as the wallet.
    run_display = ui("VornRunDisplay", [0.5, 0.5], [0, 0], [720, 1280], [], children=run)
    run_display["components"][0]["stretch"] = True
    children = [run_display,
                ui("VornCoinDisplay", [0, 1], [125, -310], [220, 70],
                   [image(PANEL, "roundedPanel", 22), {"type": "VornTotalCoins", "coinsTxt": {"ref": "VornCoinsText"}}],
                   children=[ui("VornCoinIcon", [0, 0.5], [35, 0], [44, 44], [image("#FFC21A", "coin", 22)]),
                             label_ui("VornCoinsText", [0.5, 0.5], [20, 0], [140, 56], "", 30, bold=True,
                                      color="#FFD23F")])]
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
    def row(caption, value, money, y, band):
        words = {"VornCaptionDistance": "DISTANCE", "VornCaptionHighSpeed": "HIGH SPEED",
                 "VornCaptionOvertakes": "OVERTAKES", "VornCaptionCheckpoints": "CHECKPOINTS"}
        out = [ui(caption + "Band", [0.5, 1], [0, y], [640, 64], [image("#FFFFFF0F", "roundedPanel", 16)])] if band else []
        return out + [
            label_ui(caption, [0, 1], [170, y], [240, 60], words[caption], 28, bold=True, color="#AEB6C2",
                     align="MiddleLeft"),
            label_ui(value, [0.5, 1], [60, y], [200, 60], "", 34, bold=True, align="MiddleRight"),
            label_ui(money, [1, 1], [-128, y], [160, 60], "", 34, bold=True, color="#FFD23F", align="MiddleRight")]
    # The sticker grows to half its size when a record is set; its text does not scale with it,
    # so the text sits in a rectangle far wider than the badge (it never wraps) and is sized for
    # the badge at rest: 440 x 120 drawn at 220 x 60.
    sticker = ui("VornNewRecord", [0.5, 1], [215, -285], [440, 120], [image("#FFC21A", "roundedPanel", 60)], active=False,
                 scale=0.1, children=[
                     ui("VornNewRecordShine", [0.5, 1], [0, -22], [380, 40], [image("#FFFFFF40", "roundedPanel", 20)]),
                     label_ui("VornNewRecordText", [0.5, 0.5], [0, 0], [4000, 1200], "NEW RECORD!", 24, bold=True,
                              color="#6A1A00")])
    kids = [ui("VornResultsCard", [0.5, 1], [0, -475], [680, 790], [image("#141A26F2", "roundedPanel", 36)]),
            ui("VornResultsHeader", [0.5, 1], [0, -130], [680, 160], [image(accent, "roundedPanel", 36)]),
            label_ui("VornFinalTitle", [0.5, 1], [0, -120], [560, 90], "RUN OVER", 64, bold=True,
                     color=ink_on(accent)),
            label_ui("VornFinalScoreCaption", [0.5, 1], [0, -235], [400, 40], "SCORE", 28, bold=True, color="#AEB6C2"),
            label_ui("VornFinalScore", [0.5, 1], [0, -300], [500, 90], "0", 80, bold=True),
            sticker]
    y = -420
    for k, (caption, value, money) in enumerate((
            ("VornCaptionDistance", "VornFinalDistance", "VornFinalDistMoney"),
            ("VornCaptionHighSpeed", "VornFinalHighSpeed", "VornFinalHighSpeedMoney"),
            ("VornCaptionOvertakes", "VornFinalOverTake", "VornFinalOverTakeMoney"),
            ("VornCaptionCheckpoints", "VornFinalCheckPoints", "VornFinalCheckPointsMoney"))):
        kids += row(caption, value, money, y, k % 2 == 0)
        y -= 72
    kids += [ui("VornCashRule", [0.5, 1], [0, y + 12], [600, 3], [image("#FFD23F80")]),
             label_ui("VornCashCaption", [0, 1], [170, y - 30], [240, 70], "CASH", 38, bold=True, color="#FFD23F",
                      align="MiddleLeft"),
             label_ui("VornFinalCash", [1, 1], [-160, y - 30], [260, 80], "0", 60, bold=True, align="MiddleRight"),
             label_ui("VornBalanceCaption", [0, 1], [170, y - 105], [240, 50], "BALANCE", 26, bold=True,
                      color="#AEB6C2", align="MiddleLeft"),
             label_ui("VornMoneyEarned", [1, 1], [-160, y - 105], [260, 50], "", 32, bold=True, align="MiddleRight"),
             # The buttons wait off screen and slide in to 400 px from the ends of a strip wider
             # than the screen, so that they come to rest side by side.
             ui("VornFinishButtons", [0.5, 0], [0, 160], [1040, 130], [], children=[
                 ui("VornGameFisnishRestart", [0, 0.5], [-300, 0], [224, 110],
                    [image("#2EA043", "buttonNormal", 26),
                     button([bind("GameController", "VornGamePlayController", "RestartThisLevel")])],
                    children=[label_ui("VornRestartText", [0.5, 0.5], [0, 0], [224, 110], "PLAY AGAIN", 30, bold=True)]),
                 ui("VornGameFisnishMainMenu", [1, 0.5], [300, 0], [224, 110],
                    [image("#1F6FEB", "buttonNormal", 26),
                     button([bind("GameController", "VornGamePlayController", "LoadLevel", "MainMenu")])],
                    children=[label_ui("VornMainMenuText", [0.5, 0.5], [0, 0], [224, 110], "MENU", 32, bold=True)])])]
    return ui("VornGameEndPanel", [0.5, 0.5], [0, 0], [720, 1280], [image("#05070BB3"),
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
    # Every level drives with the same screen display (distance, speed, score and the wallet in
    # their panels); the levels differ in how they present the results.
    gpc["inGameUI"] = {"ref": "VornRunDisplay"}
    if vorn:
        gpc["gameEndMenu"] = {"ref": "VornGameEndPanel"}
    else:
        gpc.update({"gameEndMenu": {"ref": "EndScoreMenu3D"}, "gameOverTxt": {"ref": "gameOverTxt"}})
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
        screen_ui(lv, vorn),
        controls_ui(),
        sound(lv),
    ] + lv.get("landmarks", [])
    scene_json.write(ROOT, "content/scenes/%s.json" % lv["name"], {"name": lv["name"], "objects": objects},
                     layout="compact")

if __name__ == "__main__":
    ROOT = scene_json.output_root()
    for lv in LEVELS:
        level(lv)
        print("wrote", lv["name"])
