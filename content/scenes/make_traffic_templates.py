#!/usr/bin/env python3
"""Writes the traffic car templates of content/resources/Traffic/: one low-poly model per car
kind, each with its safety gap, lane-change delay, collider and optional indicator lamps, height
table and clean-up component.
    python3 content/scenes/make_traffic_templates.py [--out DIR]
"""
import scene_json

ROOT = scene_json.output_root()

def box(c, s, m, **kw):
    d = {"shape": "Box", "center": c, "size": s, "material": m}; d.update(kw); return d
def wedge(c, s, m, taper):
    return {"shape": "Wedge", "center": c, "size": s, "material": m, "taper": taper}
def cyl(c, s, m, seg=10):
    return {"shape": "Cylinder", "center": c, "size": s, "material": m, "segments": seg}
def cylY(c, s, m, seg=10):
    return {"shape": "CylinderY", "center": c, "size": s, "material": m, "segments": seg}
def sphere(c, s, m):
    return {"shape": "Sphere", "center": c, "size": s, "material": m, "segments": 8}
def cone(c, s, m):
    return {"shape": "Cone", "center": c, "size": s, "material": m, "segments": 10}

def mat(name, color, **kw):
    d = {"name": name, "color": color}; d.update(kw); return d

TYRE = 2
# Side stripes and bands stand 0.015 proud of the body (W + 0.03), enough that their faces do
# not flicker against the body's far down the road.
def wheels(halfw, zs, dia=0.5, y0=0.0, width=0.2):
    parts = []
    for z in zs:
        for sx in (-1, 1):
            parts.append(cyl([sx * (halfw - width / 2 + 0.02), y0 + dia / 2, z], [width, dia, dia], TYRE))
    return parts

def lamps(halfw, y, zrear):
    def lamp(n, x):
        return {"name": n, "position": [x, y, zrear - 0.02],
                "components": [{"type": "Renderer", "parts": [sphere([0, 0, 0], [0.17, 0.17, 0.1], 0)],
                                "materials": [mat(n + "_Amber", [0.9, 0.45, 0.05], emissive=True)]}]}
    return [lamp("LampLeft", -halfw + 0.12), lamp("LampRight", halfw - 0.12)]

LIGHTS = {"type": "LightChange", "LightLeft": {"ref": "LampLeft"}, "LightRight": {"ref": "LampRight"},
          "Red_Activator": True, "Green_Activator": True, "Blue_Activator": False,
          "BaseRed": 195, "BaseGreen": 95, "BaseBlue": 0, "OscilationFrequency": 12,
          "RedOscilator": 0, "GreenOscilator": 45, "BlueOscilator": 0,
          "PrimitiveRed": 140, "PrimitiveGreen": 95, "PrimitiveBlue": 50}

def height_rows(offset):
    return [{"World": w, "carOffsetY": o} for w, o in
            (("highway", offset), ("City", offset), ("Desert2", offset), ("Desert3", offset))]

def car(name, length, width, height, parts, materials, gap, delay, lights=False, destroyer=False,
        height_fix=None, collider_y=0.0, extra_children=None):
    comps = [{"type": "trafficCar", "CustomDelimiterInterval": gap, "LaneChangeDelay": delay, "LCDTimer": 0},
             {"type": "BoxCollider", "center": [0, collider_y + height / 2, 0], "size": [width, height, length]},
             {"type": "Renderer", "castShadow": True, "parts": parts, "materials": materials}]
    children = []
    if lights:
        comps.append(dict(LIGHTS))
        children += lamps(width / 2, collider_y + 0.55, -length / 2)
    if height_fix is not None:
        comps.append({"type": "TrafficHeightCorrector", "CustomY": height_rows(height_fix)})
    if destroyer:
        comps.append({"type": "Destroyer"})
    if extra_children:
        children += extra_children
    doc = {"name": name, "tag": "trafficCar", "components": comps}
    if children:
        doc["children"] = children
    scene_json.write(ROOT, "content/resources/Traffic/%s.json" % name, doc)

GLASS = [0.12, 0.16, 0.24]
BLACK = [0.06, 0.06, 0.07]
CHROME = [0.75, 0.76, 0.78]
REDL = [0.7, 0.05, 0.05]
HEAD = [1.0, 0.97, 0.85]

def rear_front_lights(halfw, y, zr, zf, m_red, m_head):
    return [box([-halfw + 0.15, y, zr], [0.22, 0.1, 0.04], m_red), box([halfw - 0.15, y, zr], [0.22, 0.1, 0.04], m_red),
            box([-halfw + 0.15, y, zf], [0.22, 0.1, 0.04], m_head), box([halfw - 0.15, y, zf], [0.22, 0.1, 0.04], m_head)]

# 1. Small hatchback
L, W = 3.0, 1.05
parts = [box([0, 0.42, 0], [W, 0.42, L], 0),
         wedge([0, 0.83, -0.25], [W - 0.08, 0.42, 1.9], 1, 0.35)]
parts += wheels(W / 2, [-0.95, 0.95], 0.46)
parts += rear_front_lights(W / 2, 0.5, -L / 2 - 0.01, L / 2 + 0.01, 3, 4)
car("SmallCar", L, W, 1.05, parts,
    [mat("SmallCar_Body", "#C8352B", gloss=0.6), mat("SmallCar_Glass", GLASS, gloss=0.9), mat("SmallCar_Tyre", BLACK),
     mat("SmallCar_Tail", REDL, emissive=True), mat("SmallCar_Head", HEAD, emissive=True)],
    gap=10, delay=2, lights=True, destroyer=True)

# 2. Family sedan (no kind of its own: keeps the template's gap)
L, W = 3.6, 1.1
parts = [box([0, 0.42, 0], [W, 0.4, L], 0),
         wedge([0, 0.82, -0.15], [W - 0.1, 0.4, 1.8], 1, 0.4),
         box([0, 0.66, 1.35], [W - 0.02, 0.08, 0.9], 0)]
parts += wheels(W / 2, [-1.15, 1.15], 0.48)
parts += rear_front_lights(W / 2, 0.5, -L / 2 - 0.01, L / 2 + 0.01, 3, 4)
car("FamilySedan", L, W, 1.05, parts,
    [mat("FamilySedan_Body", "#2F5E9E", gloss=0.6), mat("FamilySedan_Glass", GLASS, gloss=0.9),
     mat("FamilySedan_Tyre", BLACK), mat("FamilySedan_Tail", REDL, emissive=True),
     mat("FamilySedan_Head", HEAD, emissive=True)],
    gap=10.5, delay=3, lights=True)

# 3. Police car
L, W = 3.7, 1.1
parts = [box([0, 0.42, 0], [W, 0.4, L], 0),
         box([0, 0.45, 0], [W + 0.03, 0.18, 1.6], 5),
         wedge([0, 0.82, -0.15], [W - 0.1, 0.4, 1.8], 1, 0.4),
         box([-0.22, 1.07, -0.1], [0.36, 0.1, 0.22], 3), box([0.22, 1.07, -0.1], [0.36, 0.1, 0.22], 4)]
parts += wheels(W / 2, [-1.2, 1.2], 0.48)
car("Police-Car", L, W, 1.15, parts,
    [mat("Police_White", "#F2F2F2", gloss=0.6), mat("Police_Glass", GLASS, gloss=0.9), mat("Police_Tyre", BLACK),
     mat("Police_BarRed", [0.95, 0.1, 0.1], emissive=True), mat("Police_BarBlue", [0.1, 0.3, 1.0], emissive=True),
     mat("Police_Door", "#111827")],
    gap=10, delay=2.5, lights=True)

# 4. Ice-cream truck
L, W = 4.2, 1.25
parts = [box([0, 0.55, 1.45], [W, 0.65, 1.3], 0),
         wedge([0, 1.05, 1.5], [W - 0.05, 0.4, 1.1], 1, 0.45),
         box([0, 0.95, -0.55], [W, 1.45, 2.9], 3),
         box([0, 1.1, -0.55], [W + 0.03, 0.25, 2.9], 4),
         cone([0, 1.68, -0.6], [0.35, 0.6, 0.35], 5), sphere([0, 2.08, -0.6], [0.42, 0.42, 0.42], 4)]
parts += wheels(W / 2, [-1.35, 1.35], 0.55)
car("IceCreamtruck", L, W, 1.75, parts,
    [mat("IceCream_Cab", "#F7F3EA", gloss=0.5), mat("IceCream_Glass", GLASS, gloss=0.9), mat("IceCream_Tyre", BLACK),
     mat("IceCream_Box", "#F9C6D8", gloss=0.4), mat("IceCream_Stripe", "#7FD3E8"), mat("IceCream_Cone", "#D9A35B")],
    gap=12, delay=3)

# 5. School bus (long, yellow); the height corrector lifts it to its wheels on every level
L, W, Y = 6.4, 1.3, 0.3
parts = [box([0, 0.95 - Y, -0.3], [W, 1.35, L - 0.6], 0),
         box([0, 0.6 - Y, L / 2 - 0.45], [W - 0.1, 0.65, 0.9], 0),
         box([0, 1.2 - Y, -0.3], [W + 0.03, 0.38, L - 1.2], 1),
         box([0, 0.62 - Y, -0.3], [W + 0.04, 0.06, L - 0.6], 3)]
parts += wheels(W / 2, [-2.1, 2.2], 0.6, y0=-Y)
car("SchoolBus", L, W, 1.7, parts,
    [mat("SchoolBus_Yellow", "#F2B705", gloss=0.5), mat("SchoolBus_Glass", GLASS, gloss=0.9),
     mat("SchoolBus_Tyre", BLACK), mat("SchoolBus_Trim", BLACK)],
    gap=13, delay=4, height_fix=Y, collider_y=-Y)

# 6. City bus
L, W = 6.8, 1.3
parts = [box([0, 1.0, 0], [W, 1.55, L], 0),
         box([0, 1.25, 0.1], [W + 0.03, 0.45, L - 0.6], 1),
         box([0, 0.45, 0], [W + 0.04, 0.35, L], 3),
         box([0, 1.85, -0.8], [W - 0.3, 0.15, 2.0], 3)]
parts += wheels(W / 2, [-2.3, 2.3], 0.62)
car("CityBus", L, W, 1.95, parts,
    [mat("CityBus_Body", "#E9EEF0", gloss=0.5), mat("CityBus_Glass", GLASS, gloss=0.9), mat("CityBus_Tyre", BLACK),
     mat("CityBus_Green", "#2E9E5B")],
    gap=14, delay=4, destroyer=True)

# 7. Pickup truck
L, W = 4.0, 1.2
parts = [box([0, 0.5, 0], [W, 0.5, L], 0),
         wedge([0, 1.0, 0.55], [W - 0.05, 0.5, 1.4], 1, 0.3),
         box([0, 0.8, -1.15], [W, 0.12, 1.7], 3),
         box([0, 0.3, L / 2 + 0.02], [W, 0.18, 0.08], 5)]
parts += wheels(W / 2, [-1.3, 1.3], 0.6)
car("PickupTruck", L, W, 1.3, parts,
    [mat("Pickup_Body", "#7A4B2A", gloss=0.5), mat("Pickup_Glass", GLASS, gloss=0.9), mat("Pickup_Tyre", BLACK),
     mat("Pickup_Bed", "#3D2616"), mat("Pickup_Head", HEAD, emissive=True), mat("Pickup_Bumper", CHROME, gloss=0.8)],
    gap=11, delay=2, lights=True)

# 8. Delivery van
L, W = 4.4, 1.25
parts = [box([0, 0.5, 1.55], [W, 0.55, 1.3], 0),
         wedge([0, 1.0, 1.6], [W - 0.05, 0.45, 1.1], 1, 0.5),
         box([0, 1.0, -0.5], [W, 1.55, 3.1], 3),
         box([0, 1.15, -0.5], [W + 0.03, 0.3, 2.2], 4)]
parts += wheels(W / 2, [-1.5, 1.5], 0.55)
car("DeliveryVan", L, W, 1.8, parts,
    [mat("DeliveryVan_Cab", "#F0F0EC", gloss=0.5), mat("DeliveryVan_Glass", GLASS, gloss=0.9),
     mat("DeliveryVan_Tyre", BLACK), mat("DeliveryVan_Box", "#F0F0EC", gloss=0.3), mat("DeliveryVan_Logo", "#8B5A2B")],
    gap=12, delay=3, destroyer=True)

# 9. Delivery semi (cab and trailer); origin at the axles, lifted by the height corrector
L, W, Y = 8.5, 1.3, 0.35
parts = [box([0, 0.85 - Y, 3.35], [W, 1.15, 1.6], 0),
         wedge([0, 1.55 - Y, 3.45], [W - 0.05, 0.35, 1.2], 1, 0.5),
         box([0, 1.3 - Y, -0.9], [W, 1.75, 6.6], 3),
         box([0, 1.4 - Y, -0.9], [W + 0.03, 0.35, 5.0], 4),
         box([0, 0.3 - Y, 0], [0.6, 0.2, L - 0.4], 5)]
parts += wheels(W / 2, [-3.4, -2.7, 3.3], 0.6, y0=-Y)
car("DeliverySemi", L, W, 2.2, parts,
    [mat("DeliverySemi_Cab", "#1F4E8C", gloss=0.6), mat("DeliverySemi_Glass", GLASS, gloss=0.9),
     mat("DeliverySemi_Tyre", BLACK), mat("DeliverySemi_Trailer", "#D9DDE2", gloss=0.3),
     mat("DeliverySemi_Stripe", "#E0501F"), mat("DeliverySemi_Frame", BLACK)],
    gap=12.5, delay=5, height_fix=Y, collider_y=-Y)

# 10. Estate car towing a trailer
L, W = 5.6, 1.1
parts = [box([0, 0.42, 1.0], [W, 0.42, 3.4], 0),
         wedge([0, 0.83, 0.8], [W - 0.08, 0.42, 2.4], 1, 0.15),
         box([0, 0.35, -1.45], [0.12, 0.08, 0.6], 3),
         box([0, 0.55, -2.2], [W - 0.1, 0.55, 1.2], 4)]
parts += wheels(W / 2, [-0.1, 2.1], 0.46) + wheels(W / 2 - 0.05, [-2.2], 0.4)
car("CarTrailerAttach", L, W, 1.05, parts,
    [mat("TrailerAttach_Body", "#3F8F4F", gloss=0.6), mat("TrailerAttach_Glass", GLASS, gloss=0.9),
     mat("TrailerAttach_Tyre", BLACK), mat("TrailerAttach_Bar", BLACK), mat("TrailerAttach_Trailer", "#8A8F96")],
    gap=15, delay=4)

# 11. Armoured truck
L, W = 4.6, 1.28
parts = [box([0, 0.85, -0.3], [W, 1.3, 3.4], 0),
         box([0, 0.7, 1.65], [W - 0.05, 0.9, 1.2], 0),
         box([0, 1.05, 1.7], [W - 0.1, 0.28, 0.9], 1),
         box([0, 1.3, -0.3], [W + 0.03, 0.1, 3.4], 3)]
parts += wheels(W / 2, [-1.5, 1.5], 0.62)
car("ArmoredTruck", L, W, 1.55, parts,
    [mat("Armored_Steel", "#6B7077", gloss=0.4, floats={"_Metallic": 0.6}), mat("Armored_Glass", GLASS, gloss=0.9),
     mat("Armored_Tyre", BLACK), mat("Armored_Band", "#C9A227")],
    gap=11, delay=3)

# 12. Ambulance
L, W = 4.5, 1.25
parts = [box([0, 0.5, 1.6], [W, 0.55, 1.2], 0),
         wedge([0, 1.0, 1.65], [W - 0.05, 0.45, 1.0], 1, 0.5),
         box([0, 1.0, -0.55], [W, 1.55, 3.1], 0),
         box([0, 0.95, -0.55], [W + 0.03, 0.22, 3.1], 3),
         box([-0.3, 1.82, 1.0], [0.4, 0.1, 0.25], 4), box([0.3, 1.82, 1.0], [0.4, 0.1, 0.25], 5)]
parts += wheels(W / 2, [-1.5, 1.5], 0.55)
car("Ambulance", L, W, 1.85, parts,
    [mat("Ambulance_White", "#F7F7F7", gloss=0.5), mat("Ambulance_Glass", GLASS, gloss=0.9),
     mat("Ambulance_Tyre", BLACK), mat("Ambulance_Red", "#D7261E"),
     mat("Ambulance_BarRed", [1, 0.1, 0.1], emissive=True), mat("Ambulance_BarBlue", [0.1, 0.3, 1.0], emissive=True)],
    gap=12, delay=2, lights=True)
