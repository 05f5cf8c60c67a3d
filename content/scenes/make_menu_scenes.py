#!/usr/bin/env python3
"""Writes the splash scene and the menu scene of lanerush, and the two menu fixtures of the tests.

    python3 content/scenes/make_menu_scenes.py [--out DIR]

The menu is built from one description so that the shipped scene and the fixtures that test it
cannot drift apart:

  content/scenes/Splash.json                   build position 0: the logo fades in, then "MainMenu"
  content/scenes/MainMenu.json                 build position 1: showroom, garage, levels (panel form)
  tests/fixtures/scenes/menu_panel_form.json   the same menu, plain boxes for cars, panel form
  tests/fixtures/scenes/menu_3d_form.json      the same menu, plain boxes for cars, 3D-button form

Which menu form ships
---------------------
The menu scene carries the panel form: `VornMenuController` on "MenuController", with UI buttons
on the main panel and the quit panel. The 3D-button form (`MainMenu`) is kept and tested on its
fixture, but it does not ship, because
  * it leaves the time scale alone, and the pause menu of a run loads the menu while the game is
    paused: the turntable, the loading panel's timer and every slide would stand still;
  * its Back key quits at once, without asking, which on a desktop keyboard is one stray key
    press away; the panel form asks first on its quit panel;
  * only one controller may run the start-up (both fit every car's wheels), so one is chosen.
The garage, the level menu, the purchase pop-up and the free-cash panel are 3D buttons in both
forms (their components find buttons with a ray through the UI camera).

Layout
------
The showroom (floor, turntable, the six cars) stands around the world origin at the heights the
turntable expects: the platform rests at y = 14.2603, sinks to 10.2 through a hole in the floor,
and the cars ride on it. The orbit camera circles a point above the platform. The 3D buttons of
every panel sit on a board 500 units below (y = -500) in front of their own camera ("UICamera",
drawn over the showroom), far outside the showroom camera's reach. Board units map to screen
pixels of the 720 x 1280 reference screen at PX pixels per unit, so the UI texts that label the
3D buttons are placed with the same numbers.
"""

import math

import scene_json

# The garage order of the player cars (shared/car_names.h).
CAR_NAMES = ["Classic", "BMW", "Mitsu", "Truck", "Mustang", "Lambo"]
# Fixture cars: names of their own, so the fixtures never pick up the real car resources.
FIXTURE_CARS = ["Ant", "Bee", "Cat", "Dog", "Eel", "Fox"]

COLOURS = ["Red", "Yellow", "Purple", "Green", "Black", "White", "Orange", "Pink", "Blue"]
# Swatch colours of the nine paint buttons.
SWATCH = {
    "Red": [0.85, 0.1, 0.1], "Yellow": [0.95, 0.85, 0.1], "Purple": [0.5, 0.15, 0.7],
    "Green": [0.15, 0.7, 0.2], "Black": [0.05, 0.05, 0.05], "White": [0.95, 0.95, 0.95],
    "Orange": [1.0, 0.5, 0.05], "Pink": [1.0, 0.45, 0.7], "Blue": [0.1, 0.3, 0.9],
}

# ---- the UI board ----
BOARD_Y = -500.0          # world height of the board the 3D buttons sit on
BOARD_CAMERA_Z = -10.0    # the UI camera looks along +z at the board from here
BOARD_FOV = 60.0
SCREEN = (720, 1280)      # reference screen (portrait)
HALF_H = -BOARD_CAMERA_Z * math.tan(math.radians(BOARD_FOV / 2))  # board units from centre to top
PX = SCREEN[1] / 2 / HALF_H  # screen pixels per board unit

# ---- the showroom ----
PLATFORM_RAISED = 14.2603
PLATFORM_HEADING = 4.8
FLOOR_TOP = 14.26

BUTTON_LOOKS = ["buttonNormal", "buttonPressed"]

# Every button is at least this tall (and wide): 44 CSS px on the smallest phone the layout test
# checks (360 x 640 with a status bar and a home bar), where a reference pixel is 0.47 px.
MIN_BUTTON_PX = 100
MIN_BUTTON = round(MIN_BUTTON_PX / PX, 3)  # board units
TAB_OUTLINE = [0.04, 0.05, 0.08, 0.85]

# The rim colour and spoke count of the six wheel sets (content/car_rules.cpp), for the icons on
# the wheel buttons.
WHEEL_ICONS = [([0.75, 0.76, 0.78], 5), ([0.10, 0.10, 0.11], 6), ([0.85, 0.68, 0.22], 8),
               ([0.78, 0.10, 0.10], 3), ([0.95, 0.95, 0.95], 10), ([0.15, 0.35, 0.80], 4)]


def ref(i):
    return {"ref": i}


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, active=True,
        id=None, tag=None):
    o = {"name": name}
    if id:
        o["id"] = id
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def material(name, color, texture=None, emissive=False, gloss=0.3):
    m = {"name": name, "color": color}
    if texture:
        m["texture"] = texture
    if emissive:
        m["emissive"] = True
    if gloss != 0.3:
        m["gloss"] = gloss
    return m


def box_renderer(size, color, center=None, texture=None, emissive=False, shape="Box"):
    part = {"shape": shape, "size": size}
    if center:
        part["center"] = center
    return {"type": "Renderer", "parts": [part], "materials": [material("Panel", color, texture, emissive)]}


def label(text, size=0.22, color="#FFFFFF", position=(0, 0, -0.08), name="Label", active=True, id=None):
    # A TextMesh is drawn fontSize * characterSize / 10 units tall.
    return obj(name, position=position, id=id, active=active,
               components=[{"type": "TextMesh", "text": text, "color": color, "fontSize": 48,
                            "characterSize": round(size * 10 / 48, 5)}])


def button3d(name, x, y, w, h, text, color, z=0.0, id=None, active=True, text_size=0.2, depth=0.12,
             children=None):
    """A 3D button: a box with a collider named `name`, labelled with a 3D text."""
    kids = [label(text, size=text_size, position=(0, 0, -depth / 2 - 0.02), name=(id or name) + "Label")] if text else []
    kids += children or []
    return obj(name, position=(x, y, z), id=id, active=active, children=kids,
               components=[{"type": "Renderer", "parts": [{"shape": "Box", "size": [w, h, depth]}],
                            "materials": [material(name + "Look", color, "buttonNormal")]},
                           {"type": "BoxCollider", "size": [w, h, depth]}])


def board_panel(name, children, components=None, active=True, id=None):
    return obj(name, position=(0, BOARD_Y, 0), components=components, children=children, active=active, id=id)


def ui_offset(x, y):
    """Reference-pixel offset from the screen centre of a board point."""
    return [round(x * PX, 1), round(y * PX, 1), 0]


def canvas(name, children, sort=0, components=None, active=True, id=None):
    comps = [{"type": "Canvas", "referenceResolution": list(SCREEN), "sortOrder": sort}]
    comps += components or []
    return obj(name, components=comps, children=children, active=active, id=id)


def ui_text(name, x, y, text, size=34, w=600, h=60, color="#FFFFFF", align="MiddleCenter", bold=True,
            id=None, active=True, outline=True):
    t = {"type": "UIText", "text": text, "fontSize": size, "color": color, "alignment": align, "bold": bold}
    if outline is True:
        t["outlineColor"] = [0, 0, 0, 0.8]
    elif outline:
        t["outlineColor"] = outline
    return obj(name, position=ui_offset(x, y), id=id, active=active,
               components=[{"type": "UIRect", "size": [w, h]}, t])


def ui_panel(name, x, y, w, h, color, children=None, id=None, active=True, radius=18, components=None):
    comps = [{"type": "UIRect", "size": [w, h]}, {"type": "UIImage", "color": color, "cornerRadius": radius}]
    comps += components or []
    return obj(name, position=ui_offset(x, y), id=id, active=active, components=comps, children=children)


def ui_button(name, x, y, w, h, text, bindings, color="#F28C18", id=None, active=True, size=34):
    return obj(name, position=ui_offset(x, y), id=id, active=active,
               components=[{"type": "UIRect", "size": [w, h]},
                           {"type": "UIImage", "color": color, "cornerRadius": 20},
                           {"type": "UIButton", "onClick": bindings}],
               children=[obj(name + "Text", components=[
                   {"type": "UIRect", "size": [w, h]},
                   {"type": "UIText", "text": text, "fontSize": size, "bold": True, "color": "#FFFFFF"}])])


def bind(target, component, method, argument=None):
    b = {"target": ref(target), "component": component, "method": method}
    if argument is not None:
        b["argument"] = argument
    return b


# ---------------------------------------------------------------- showroom

def car_model(car, fixture, index):
    """A car of the line-up: an object named after the car (hidden; the menu shows the chosen one)
    holding the shared visual model, so that its "body" is a grandchild with paint slots named
    after the car."""
    if fixture:
        body = obj("body", components=[{"type": "Renderer", "parts": [
            {"shape": "Box", "center": [0, 0.45, 0], "size": [1.1, 0.5, 2.6], "material": 0},
            {"shape": "Box", "center": [0, 0.85, -0.2], "size": [0.95, 0.3, 1.2], "material": 1}],
            "materials": [material(car + "_Orange", SWATCH["Orange"], gloss=0.8),
                          material("Glass", [0.1, 0.14, 0.19], gloss=0.95)]}])
        body["id"] = "body%d" % index
        model = obj("Model", id="model%d" % index, children=[body])
    else:
        model = {"template": "CarModels/" + car, "name": "Model", "id": "model%d" % index}
    return obj(car, id="car%d" % index, position=(0, 0.12, 0), active=False, children=[model])


def showroom(cars, fixture):
    objects = []
    platform_parts = [{"shape": "CylinderY", "center": [0, -0.06, 0], "size": [6.8, 0.24, 6.8], "material": 0,
                       "segments": 40}]
    if not fixture:
        platform_parts += [
            {"shape": "CylinderY", "center": [0, -0.1, 0], "size": [7.0, 0.1, 7.0], "material": 1, "segments": 40},
            {"shape": "CylinderY", "center": [0, -2.3, 0], "size": [6.4, 4.3, 6.4], "material": 2, "segments": 40}]
    platform = obj("Platform", position=(0, PLATFORM_RAISED, 0), rotation=[0, PLATFORM_HEADING, 0],
                   components=[{"type": "ShowroomPlatformRotate", "target": ref("Platform")},
                               {"type": "Renderer", "parts": platform_parts, "materials": [
                                   material("Turntable", [0.55, 0.57, 0.62], gloss=0.8),
                                   material("TurntableRing", [0.95, 0.55, 0.1], emissive=True),
                                   material("Lift", [0.18, 0.18, 0.2])]}],
                   children=[car_model(c, fixture, i) for i, c in enumerate(cars)])
    objects.append(platform)
    objects.append(obj("CameraTarget", position=(0, PLATFORM_RAISED + 1.0, 0)))
    objects.append(obj("MainCamera", tag="MainCamera", position=(0, 17.5, -9), rotation=[12, 210, 0],
                       components=[{"type": "Camera", "fieldOfView": 55, "nearClip": 0.3, "farClip": 160},
                                   {"type": "DragMenuScript", "target": ref("CameraTarget"), "distance": 9,
                                    "yMinLimit": 4, "yMaxLimit": 35, "rotationSpeed": 0.4}]))
    objects.append(obj("Showroom", components=[{"type": "MouseDrag"}]))
    if fixture:
        return objects

    objects.append(obj("Sun", rotation=[50, 30, 0], components=[{"type": "Light", "intensity": 1.05}]))
    objects.append(obj("Look", components=[{"type": "Sky", "top": [0.06, 0.07, 0.1], "horizon": [0.16, 0.17, 0.22],
                                            "ground": [0.1, 0.1, 0.12], "fogColor": [0.1, 0.1, 0.13],
                                            "fogStart": 40, "fogEnd": 140, "ambient": [0.5, 0.5, 0.55],
                                            "horizonStyle": 0}]))
    floor_y = FLOOR_TOP - 0.15
    hole = 4.0
    floor = [  # a floor with a square hole the platform sinks through
        {"shape": "Box", "center": [0, floor_y, 12], "size": [40, 0.3, 16]},
        {"shape": "Box", "center": [0, floor_y, -12], "size": [40, 0.3, 16]},
        {"shape": "Box", "center": [12, floor_y, 0], "size": [16, 0.3, 2 * hole]},
        {"shape": "Box", "center": [-12, floor_y, 0], "size": [16, 0.3, 2 * hole]},
    ]
    pit = [{"shape": "Box", "center": [x, FLOOR_TOP - 2.6, z], "size": [sx, 5, sz], "material": 1}
           for x, z, sx, sz in ((0, hole, 2 * hole, 0.2), (0, -hole, 2 * hole, 0.2),
                                (hole, 0, 0.2, 2 * hole), (-hole, 0, 0.2, 2 * hole))]
    pit.append({"shape": "Box", "center": [0, FLOOR_TOP - 5.0, 0], "size": [2 * hole, 0.2, 2 * hole], "material": 1})
    objects.append(obj("Floor", components=[{"type": "Renderer", "parts": [dict(p, material=0) for p in floor] + pit,
                                             "materials": [material("ShowroomFloor", [0.22, 0.23, 0.26], gloss=0.7),
                                                           material("Pit", [0.06, 0.06, 0.07])]}]))
    walls = [{"shape": "Box", "center": [0, FLOOR_TOP + 5, 20], "size": [40, 10, 0.4]},
             {"shape": "Box", "center": [20, FLOOR_TOP + 5, 0], "size": [0.4, 10, 40]},
             {"shape": "Box", "center": [-20, FLOOR_TOP + 5, 0], "size": [0.4, 10, 40]},
             {"shape": "Box", "center": [0, FLOOR_TOP + 5, -20], "size": [40, 10, 0.4]}]
    stripes = [{"shape": "Box", "center": [0, FLOOR_TOP + 2.2, 19.7], "size": [40, 0.25, 0.1], "material": 1},
               {"shape": "Box", "center": [19.7, FLOOR_TOP + 2.2, 0], "size": [0.1, 0.25, 40], "material": 1},
               {"shape": "Box", "center": [-19.7, FLOOR_TOP + 2.2, 0], "size": [0.1, 0.25, 40], "material": 1},
               {"shape": "Box", "center": [0, FLOOR_TOP + 2.2, -19.7], "size": [40, 0.25, 0.1], "material": 1}]
    objects.append(obj("Walls", components=[{"type": "Renderer", "parts": [dict(p, material=0) for p in walls] + stripes,
                                             "materials": [material("Wall", [0.13, 0.14, 0.17]),
                                                           material("WallStripe", [0.95, 0.55, 0.1], emissive=True)]}]))
    lamps = [{"shape": "Box", "center": [x, FLOOR_TOP + 9.6, z], "size": [3, 0.1, 0.5]}
             for x in (-6, 0, 6) for z in (-6, 0, 6)]
    objects.append(obj("Lamps", components=[{"type": "Renderer", "parts": lamps,
                                             "materials": [material("Lamp", [1, 0.97, 0.9], emissive=True)]}]))
    return objects


# ---------------------------------------------------------------- the garage

def tray(name, width, color, height=1.1, y=0.0):
    """The strip behind the rows of paint swatches or wheel buttons and their price tags."""
    return obj(name, position=(0, y, 0.12), components=[box_renderer([width, height, 0.04], color + [0.92])])


def wheel_icon(k):
    """A small wheel of set k on its button: tyre, rim, spokes and hub, facing the camera."""
    rim, spokes = WHEEL_ICONS[k - 1]
    disc = lambda d, w, m: {"shape": "Cylinder", "size": [w, d, d], "rotation": [0, 90, 0], "material": m,
                            "segments": 20}
    # Layers from the back: tyre, rim, the dark well between the spokes, spokes, hub.
    parts = [disc(0.25, 0.02, 0), disc(0.18, 0.03, 1), disc(0.135, 0.036, 3)]
    for i in range(spokes):
        parts.append({"shape": "Box", "size": [0.022, 0.15, 0.044], "rotation": [0, 0, round(180.0 * i / spokes, 2)],
                      "material": 1})
    parts.append(disc(0.05, 0.05, 2))
    return obj("WheelIcon", position=(0, 0, -0.03), components=[{"type": "Renderer", "parts": parts, "materials": [
        material("IconTyre", [0.07, 0.07, 0.08], gloss=0.1), material("IconRim", rim, gloss=0.9),
        material("IconHub", [0.55, 0.55, 0.58], gloss=0.7), material("IconWell", [0.3, 0.31, 0.35], gloss=0.2)]}])


def garage(cars):
    car_ids = ["car%d" % i for i in range(len(cars))]
    dark = [0.12, 0.13, 0.16]
    orange = [0.95, 0.5, 0.08]
    green = [0.2, 0.65, 0.25]
    grey = [0.3, 0.32, 0.36]
    tab = [0.86, 0.88, 0.92]

    # Rows from the top of the board (y 5.77) to its bottom (-5.77): BACK and the coins, the three
    # stats with their upgrades, the car (the showroom shows through), the PAINT and WHEELS tabs
    # with their trays, then RESET and DRIVE.
    stat_rows = (("Speed", 4.15), ("Handling", 3.17), ("Brakes", 2.19))
    upgrades = [button3d("upgrade" + stat, 2.3, y, 1.5, MIN_BUTTON, "UPGRADE", green, text_size=0.18)
                for stat, y in stat_rows]

    swatches = []
    price_tags = {}
    # Two rows of swatches (five and four), each a full button wide, the price printed on the
    # swatch in an ink that reads on its colour.
    for i, colour in enumerate(["Red", "Yellow", "Purple", "Green", "Black", "White", "Orange", "Pink", "Blue"]):
        row, col = divmod(i, 5)
        x = (col - (2 if row == 0 else 1.5)) * 1.15
        y = 0.5 if row == 0 else -0.5
        swatches.append(button3d("color" + colour, x, y, 0.95, MIN_BUTTON, None, SWATCH[colour]))
        if colour != "Orange":
            tag_id = "paintPriceTag" + colour
            price_tags[tag_id] = tag_id
            r, g, b = SWATCH[colour]
            ink = "#1A1205" if 0.299 * r + 0.587 * g + 0.114 * b > 0.5 else "#FFD24A"
            swatches.append(label("2000", size=0.16, color=ink, position=(x, y - 0.24, -0.1), name=tag_id))
    swatches.append(tray("PaintTray", 6.3, [0.2, 0.21, 0.25], height=2.2))
    paint_panel = obj("PaintPanel", position=(0, -3.62, -0.05), active=False, children=swatches,
                      components=[{"type": "tweens", "buttonTween": "slideToLeftSideFast"}])

    wheel_buttons = []
    # Two rows of three; the garage draws the buttons at 2.5 times their size (the fitted set at 3),
    # so a button of 0.36 units is a full button tall.
    for k in range(1, 7):
        row, col = divmod(k - 1, 3)
        x = (col - 1) * 1.9 - 0.35
        y = 0.52 if row == 0 else -0.52
        wheel_buttons.append(button3d("button_WS_%d" % k, x, y, 0.36, 0.36, None, [0.3, 0.32, 0.37], depth=0.05,
                                      children=[wheel_icon(k)]))
        if k >= 2:
            wheel_buttons.append(label("2000", size=0.16, color="#FFD24A", position=(x + 0.95, y, -0.1),
                                       name="wheelPriceTag_WS_%d" % k))
    for b in wheel_buttons:
        if b["name"].startswith("button_WS_"):
            b["scale"] = 2.5  # the garage marks the fitted set at 3, the others at 2.5
    wheel_buttons.append(tray("WheelsTray", 6.3, [0.2, 0.21, 0.25], height=2.2))
    wheels_panel = obj("WheelsPanel", position=(0, -3.62, -0.05), active=False, children=wheel_buttons,
                       components=[{"type": "tweens", "buttonTween": "slideToRightSideFast"}])

    buttons = obj("GarageButtons", children=[
        obj("StatsBoard", position=(0, 3.17, 0.2), components=[box_renderer([6.3, 2.95, 0.04], [0.08, 0.09, 0.12, 0.8])]),
        button3d("back", -2.45, 5.15, 1.3, MIN_BUTTON, "BACK", grey, id="garageBack"),
        button3d("previous", -2.7, 0.4, MIN_BUTTON, 1.2, "<", grey, text_size=0.45),
        button3d("next", 2.7, 0.4, MIN_BUTTON, 1.2, ">", grey, text_size=0.45),
        *upgrades,
        # The tab labels are UI texts (the garage colours them); each sits on a canvas below its
        # tab so that it hides with it.
        # The garage writes the tab labels black, and green on the open tab: the tabs are light
        # and the labels carry a dark outline, so both read.
        button3d("paint", -1.2, TAB_Y, 1.9, MIN_BUTTON, None, tab, children=[canvas("PaintTabUI", sort=1, children=[
            ui_text("PaintTab", -1.2, TAB_Y, "PAINT", size=32, color="#000000", id="paintTabText", w=200,
                    outline=TAB_OUTLINE)])]),
        button3d("wheels", 1.2, TAB_Y, 1.9, MIN_BUTTON, None, tab, children=[canvas("WheelsTabUI", sort=1, children=[
            ui_text("WheelsTab", 1.2, TAB_Y, "WHEELS", size=32, color="#000000", id="wheelsTabText", w=200,
                    outline=TAB_OUTLINE)])]),
        paint_panel, wheels_panel,
        button3d("reset", -2.45, BOTTOM_Y, 1.3, MIN_BUTTON, "RESET", grey),
        button3d("play", 0.9, BOTTOM_Y, 2.6, 0.95, "DRIVE", green, text_size=0.3),
        button3d("buycar", 0.9, BOTTOM_Y, 2.6, 0.95, "BUY", orange, text_size=0.3, active=False),
    ])

    texts = canvas("GarageUI", sort=1, children=[
        ui_text("SpeedText", -0.9, stat_rows[0][1], "Speed: 0%", size=34, w=380, align="MiddleLeft", id="carSpeedText"),
        ui_text("HandlingText", -0.9, stat_rows[1][1], "Handling: 0%", size=34, w=380, align="MiddleLeft",
                id="carHandlingText"),
        ui_text("BrakesText", -0.9, stat_rows[2][1], "Brakes: 0%", size=34, w=380, align="MiddleLeft", id="carBrakesText"),
        ui_panel("PriceTag", 0.9, -3.6, 300, 64, [0, 0, 0, 0.6], active=False, children=[
            obj("PriceText", id="carPriceText", components=[
                {"type": "UIRect", "size": [300, 64]},
                {"type": "UIText", "text": "", "fontSize": 36, "bold": True, "color": "#FFD24A"}])]),
    ])

    fields = {
        "type": "carSelection",
        "carMeshObjs": [ref(i) for i in car_ids],
        "carPlatform": ref("Platform"),
        "carSpeedDisplayText": ref("carSpeedText"),
        "carHandlingDisplayText": ref("carHandlingText"),
        "carBrakesDisplayText": ref("carBrakesText"),
        "carPriceDisplayText": ref("carPriceText"),
        "priceTag": ref("PriceTag"),
        "buyButton": ref("buycar"),
        "playButton": ref("play"),
        "paintButton": ref("paint"),
        "wheelsButton": ref("wheels"),
        "paintParent": ref("PaintPanel"),
        "wheelsParent": ref("WheelsPanel"),
        "paintParentRenderer": ref("paint"),
        "wheelParentRenderer": ref("wheels"),
        "paintParentText": ref("paintTabText"),
        "wheelsParentText": ref("wheelsTabText"),
        "upgradeCarButtons": [ref("upgradeSpeed"), ref("upgradeHandling"), ref("upgradeBrakes")],
        "upgradeSpeedButton": ref("upgradeSpeed"),
        "upgradeHandlingButton": ref("upgradeHandling"),
        "upgradeBrakesButton": ref("upgradeBrakes"),
        "nextBtn": ref("next"),
        "previousBtn": ref("previous"),
        "buyPopUpObj": ref("PopUp"),
        "InAPPMenu": ref("InAppMenu"),
        "CarSelectionMenu": ref("CarSelection"),
        "loadingLevelObj": ref("LevelPanel"),
        "menuObj": ref("MainPanel"),
        "uiCamera": ref("UICamera"),
        "buttonRenders": [ref("next"), ref("previous"), ref("play"), ref("buycar"), ref("garageBack"), ref("reset")],
        "buttonTexture": BUTTON_LOOKS,
        "wheelButtons": [ref("button_WS_%d" % k) for k in range(1, 7)],
    }
    for tag_id in price_tags:
        fields[tag_id] = ref(tag_id)
    for k in range(2, 7):
        fields["wheelPriceTag_WS_%d" % k] = ref("wheelPriceTag_WS_%d" % k)
    return board_panel("CarSelection", [buttons, texts], components=[fields], active=False)


POPUP_Y = -3.2   # board height of the purchase card's centre
TAB_Y = -2.15     # the garage's PAINT and WHEELS tabs
BOTTOM_Y = -5.15  # the bottom row of buttons: RESET, DRIVE or BUY


def pop_up():
    return board_panel("PopUp", active=False, components=[{
        "type": "buyPopUP", "costText": ref("PopUpCost"), "carSelectionMenu": ref("CarSelection"),
        "carSelectMenuObjects": [ref("GarageButtons"), ref("GarageUI")], "uiCamera": ref("UICamera")}],
        children=[
            # The showroom stays in view, dimmed; the card sits under the car being bought.
            obj("PopUpShade", position=(0, 0, 0.6), components=[box_renderer([16, 16, 0.02], [0, 0, 0, 0.5])]),
            obj("PopUpBack", position=(0, POPUP_Y, 0.3), components=[box_renderer([5.8, 2.8, 0.05], [0.08, 0.09, 0.12])]),
            obj("PopUpHeader", position=(0, POPUP_Y + 1.3, 0.25), components=[
                box_renderer([5.8, 0.2, 0.05], [0.95, 0.55, 0.1], emissive=True)]),
            button3d("YES", -1.3, POPUP_Y - 0.6, 2.0, MIN_BUTTON, "YES", [0.2, 0.65, 0.25], z=-0.3, text_size=0.3),
            button3d("NO", 1.3, POPUP_Y - 0.6, 2.0, MIN_BUTTON, "NO", [0.75, 0.2, 0.2], z=-0.3, text_size=0.3),
            canvas("PopUpUI", sort=2, children=[
                ui_text("PopUpTitle", 0, POPUP_Y + 0.85, "BUY FOR", size=36, color="#C8D1DC"),
                ui_text("PopUpCost", 0, POPUP_Y + 0.3, "", size=56, color="#FFD24A", id="PopUpCost")]),
        ])


def free_cash():
    """The panel shown when the coins do not suffice: the rewarded-video offer at the top (UI),
    the free-cash offer with its 3D buttons below."""
    video_offer = canvas("VidAdsPanel", sort=3, components=[
        {"type": "Animator"},
        {"type": "VidAdStats", "AdsPanel": ref("VidOffer"), "NotificationPanel": ref("VidNone")},
        {"type": "RewardedVideoButton", "AdsPanel": ref("InAppMenu"), "ResultTxtBar": ref("VidResultText"),
         "zoneId": "rewardedVideo", "rewardQty": 2000, "VidPnl": ref("VidOffer"), "NoVidPnl": ref("VidNone"),
         "ResltPnl": ref("VidResult"), "CarSlctnMnu": ref("CarSelection"), "anim": ref("VidAdsPanel"),
         "TestAds": False}],
        children=[
            ui_panel("VidBack", 0, 3.4, 640, 260, [0.08, 0.09, 0.12, 0.92], radius=24),
            ui_button("VidOffer", 0, 3.85, 520, MIN_BUTTON_PX, "WATCH A VIDEO: +2000",
                      [bind("VidAdsPanel", "RewardedVideoButton", "ShowRewardedVid")], active=False),
            ui_text("VidNone", 0, 3.75, "No video right now", size=32, color="#C8D1DC", active=False),
            obj("VidResult", position=ui_offset(0, 3.75), active=False, children=[
                ui_text("VidResultText", 0, 0, "", size=30, w=620)]),
            ui_button("VidClose", 0, 2.85, 240, MIN_BUTTON_PX, "CLOSE", [bind("VidAdsPanel", "RewardedVideoButton", "GoBack")],
                      color="#555B66", size=26),
        ])
    offer = obj("FreeCash", components=[{"type": "tweens", "buttonTween": "bringToDown"}], children=[
        obj("FreeCashShade", position=(0, 0, 0.6), components=[box_renderer([16, 16, 0.02], [0, 0, 0, 0.5])]),
        obj("FreeCashBack", position=(0, -0.45, 0.3), components=[box_renderer([5.8, 5.2, 0.05], [0.08, 0.09, 0.12])]),
        obj("FreeCashHeader", position=(0, 2.05, 0.25), components=[
            box_renderer([5.8, 0.2, 0.05], [0.95, 0.55, 0.1], emissive=True)]),
        label("NOT ENOUGH COINS", size=0.34, color="#FFD24A", position=(0, 1.55, -0.1), name="FreeCashTitle"),
        label("YOUR BALANCE", size=0.16, color="#AEB6C2", position=(0, 1.05, -0.1), name="FreeCashBalanceCaption"),
        obj("FreeCashCoinIcon", position=(-0.5, 0.6, -0.1), components=[{"type": "Renderer", "parts": [
            {"shape": "Cylinder", "size": [0.04, 0.36, 0.36], "rotation": [0, 90, 0], "segments": 24, "material": 0},
            {"shape": "Cylinder", "size": [0.05, 0.26, 0.26], "rotation": [0, 90, 0], "segments": 24, "material": 1}],
            "materials": [material("CoinGold", [1.0, 0.78, 0.2], emissive=True),
                          material("CoinFace", [0.85, 0.58, 0.1], emissive=True)]}]),
        obj("FreeCashCoins", position=(-0.22, 0.6, -0.1),
            components=[{"type": "TextMesh", "text": "0", "fontSize": 48, "characterSize": 0.07,
                         "color": "#FFFFFF", "anchor": "MiddleLeft"},
                        {"type": "TotalCoins", "coinsTxt": ref("FreeCashCoins")}]),
        button3d("WATCH", 0, -0.15, 4.0, MIN_BUTTON, "WATCH A VIDEO: +1000", [0.2, 0.65, 0.25], z=-0.2, text_size=0.24),
        button3d("GETMORE", 0, -1.15, 4.0, MIN_BUTTON, "GET MORE", [0.95, 0.5, 0.08], z=-0.2, text_size=0.26),
        button3d("BACK", 0, -2.15, 4.0, MIN_BUTTON, "BACK", [0.3, 0.32, 0.36], z=-0.2, text_size=0.26),
        label("No video could be shown", size=0.2, color="#FF8080", position=(0, -2.8, -0.1), name="NoVideo",
              active=False),
        label("+1000 coins added", size=0.24, color="#80FF80", position=(0, -2.8, -0.1), name="VideoWathced",
              active=False),
    ])
    return board_panel("InAppMenu", active=False, components=[{
        "type": "freeCoinsADpromotion", "carSelectionMenu": ref("CarSelection"), "NoVideo": ref("NoVideo"),
        "WatchVideoBtn": ref("WATCH"), "VideoWathced": ref("VideoWathced"), "uiCamera": ref("UICamera")}],
        children=[offer, video_offer])


def level_panel():
    grid = obj("LevelButtons", components=[{"type": "tweens", "buttonTween": "bringToTop"}], children=[
        button3d("highway", -1.35, 1.7, 2.4, 1.5, "HIGHWAY", [0.25, 0.45, 0.75], text_size=0.28),
        button3d("city", 1.35, 1.7, 2.4, 1.5, "CITY", [0.45, 0.35, 0.6], text_size=0.28),
        button3d("desert", -1.35, -0.1, 2.4, 1.5, "DESERT", [0.8, 0.6, 0.3], text_size=0.28),
        button3d("japan", 1.35, -0.1, 2.4, 1.5, "DUNES", [0.75, 0.4, 0.3], text_size=0.28),
        button3d("dayLight", -1.35, -2.05, 2.4, MIN_BUTTON, "DAY", [0.3, 0.32, 0.36], text_size=0.22),
        button3d("Sunny", 1.35, -2.05, 2.4, MIN_BUTTON, "SUNNY", [0.3, 0.32, 0.36], text_size=0.22),
    ])
    return board_panel("LevelPanel", active=False, components=[{
        "type": "levelSelection", "buttonRenders": [ref("levelBack")], "buttonTexture": BUTTON_LOOKS,
        "uiCamera": ref("UICamera"), "carSelection": ref("CarSelection"), "LadingSpin": ref("LoadingPanel")}],
        children=[
            button3d("back", -2.45, 5.15, 1.3, MIN_BUTTON, "BACK", [0.3, 0.32, 0.36], id="levelBack"),
            grid,
            canvas("LevelUI", sort=1, children=[ui_text("LevelTitle", 0, 3.8, "CHOOSE A ROAD", size=48)]),
        ])


def loading_panel():
    return canvas("LoadingPanel", sort=10, active=False, components=[{"type": "LoadingSpin"}], children=[
        obj("LoadingBack", components=[{"type": "UIRect", "size": list(SCREEN), "fillScreen": True},
                                       {"type": "UIImage", "color": [0.04, 0.05, 0.07, 1]}]),
        ui_text("LoadingText", 0, 0.3, "LOADING...", size=56, color="#FFD24A"),
        ui_text("LoadingTip", 0, -0.6, "Tilt to steer. Overtake close for a bonus.", size=28, w=680),
    ])


def coin_bar():
    return canvas("CoinBar", sort=4, components=[{"type": "VornTotalCoins", "coinsTxt": ref("CoinsText")}], children=[
        ui_panel("CoinsBack", 1.75, 5.15, 300, 80, [0, 0, 0, 0.55], children=[
            obj("CoinsText", components=[{"type": "UIRect", "size": [280, 80]},
                                         {"type": "UIText", "text": "0", "fontSize": 36, "bold": True,
                                          "color": "#FFD24A", "alignment": "MiddleRight"}])]),
        ui_text("CoinsLabel", 0.85, 5.15, "$", size=36, w=60, color="#FFD24A"),
    ])


def main_panel_panel_form():
    c = "VornMenuController"
    return canvas("MainPanel", sort=1, children=[
        # The game's emblem with its name over it, as on the splash screen.
        obj("Title", position=ui_offset(0, 3.45), components=[
            {"type": "UIRect", "size": [540, 270]}, {"type": "UIImage", "texture": "logo"},
            {"type": "UIText", "text": "LANE RUSH", "fontSize": 92, "bold": True, "color": "#FFD24A",
             "outlineColor": [0.05, 0.07, 0.16, 1]}]),
        ui_text("Subtitle", 0, 1.55, "four lanes, no brakes on the fun", size=28),
        obj("MainButtons", components=[{"type": "tweens", "buttonTween": "slideToRightSide"}], children=[
            ui_button("PlayButton", 0, -2.4, 420, 110, "PLAY", [bind("MenuController", c, "MainPlayBtn")], size=48),
            ui_button("MoreButton", -1.55, -3.7, 300, MIN_BUTTON_PX, "MORE GAMES",
                      [bind("MenuController", c, "OpenUrl", "developerPageUrl")], color="#555B66", size=28),
            ui_button("RateButton", 1.55, -3.7, 300, MIN_BUTTON_PX, "RATE US",
                      [bind("MenuController", c, "OpenUrl", "storePageUrl")], color="#555B66", size=28),
            ui_button("QuitButton", 0, -4.8, 260, MIN_BUTTON_PX, "QUIT", [bind("MenuController", c, "BackPressFunc")],
                      color="#7A2A2A", size=28),
        ]),
        ui_button("FreeCoinsButton", -1.75, 5.15, 300, MIN_BUTTON_PX, "FREE +1000",
                  [bind("MenuController", "GetAwardedCash", "GetRewarde")], color="#2E7D32", size=28),
    ])


def quit_panel():
    c = "VornMenuController"
    return canvas("QuitPanel", sort=8, active=False, children=[
        obj("QuitShade", components=[{"type": "UIRect", "size": list(SCREEN), "fillScreen": True},
                                     {"type": "UIImage", "color": [0, 0, 0, 0.7]}]),
        ui_panel("QuitBox", 0, 0, 600, 360, [0.1, 0.11, 0.14, 1], children=[
            obj("QuitQuestion", position=[0, 80, 0], components=[
                {"type": "UIRect", "size": [560, 80]},
                {"type": "UIText", "text": "Quit the game?", "fontSize": 44, "bold": True}]),
        ]),
        ui_button("QuitYes", -1.2, -0.6, 220, MIN_BUTTON_PX, "YES", [bind("MenuController", c, "QuitThisGame")], color="#7A2A2A"),
        ui_button("QuitNo", 1.2, -0.6, 220, MIN_BUTTON_PX, "NO", [bind("MenuController", c, "BackPressFunc")], color="#2E7D32"),
    ])


def main_panel_3d_form(cars):
    """The 3D-button main panel: MainMenu on the panel itself, buttons named "Play", "more",
    "RateUs" and "Quit"."""
    return board_panel("MainPanel", components=[{
        "type": "MainMenu", "uiCamera": ref("UICamera"),
        "menuButtonRenders": [ref("Play"), ref("more"), ref("RateUs"), ref("Quit")],
        "buttonTexture": BUTTON_LOOKS, "carSelection": ref("CarSelection"),
        "carMeshObj": [ref("car%d" % i) for i in range(len(cars))]}],
        children=[
            label("LANE RUSH", size=0.6, color="#FFD24A", position=(0, 4.3, 0), name="Title"),
            button3d("Play", 0, -2.4, 3.0, 0.9, "PLAY", [0.2, 0.65, 0.25], text_size=0.4),
            button3d("more", -1.55, -3.75, 2.5, 0.6, "MORE GAMES", [0.3, 0.32, 0.36]),
            button3d("RateUs", 1.55, -3.75, 2.5, 0.6, "RATE US", [0.3, 0.32, 0.36]),
            button3d("Quit", 0, -4.8, 2.0, 0.55, "QUIT", [0.5, 0.18, 0.18]),
        ])


def menu_scene(cars, fixture, form):
    objects = showroom(cars, fixture)
    objects.append(obj("UICamera", position=(0, BOARD_Y, BOARD_CAMERA_Z),
                       components=[{"type": "Camera", "fieldOfView": BOARD_FOV, "nearClip": 0.3, "farClip": 40,
                                    "depth": 1, "clearDepthOnly": True, "referenceResolution": list(SCREEN)}]))
    handler = {"type": "MenuBackButonHandler", "buyPopUpObj": ref("PopUp"), "menuObj": ref("MainPanel"),
               "levelSelectObj": ref("LevelPanel"), "carSelectObj": ref("CarSelection")}
    if form == "panel":
        controller = {"type": "VornMenuController", "MainMenu": ref("MainPanel"),
                      "CarSelectionPanel": ref("CarSelection"), "LevelSelectionPanel": ref("LevelPanel"),
                      "QuitPanel": ref("QuitPanel"), "VidAdsPanel": ref("InAppMenu"),
                      "carMeshObj": [ref("car%d" % i) for i in range(len(cars))]}
        objects.append(obj("MenuController", components=[controller, handler, {"type": "VideoAdStarter"},
                                                         {"type": "GetAwardedCash"}]))
        objects.append(main_panel_panel_form())
        objects.append(quit_panel())
    else:
        objects.append(obj("MenuController", components=[handler, {"type": "VideoAdStarter"}]))
        objects.append(main_panel_3d_form(cars))
    objects += [garage(cars), pop_up(), free_cash(), level_panel(), loading_panel(), coin_bar()]
    if fixture:
        objects.append(obj("SoundController", children=[obj("GenericSound", components=[{"type": "AudioSource"}])],
                           components=[{"type": "SoundController", "genericAudioSource": ref("GenericSound")}]))
    else:
        objects.append({"template": "Audio/SoundController", "name": "SoundController"})
    return {"name": "MainMenu", "objects": objects}


def splash_scene():
    return {"name": "Splash", "objects": [
        obj("MainCamera", tag="MainCamera", components=[{"type": "Camera", "fieldOfView": 60}]),
        obj("Look", components=[{"type": "Sky", "top": [0.03, 0.03, 0.05], "horizon": [0.08, 0.08, 0.12],
                                 "ground": [0.03, 0.03, 0.05], "fogColor": [0.05, 0.05, 0.08], "horizonStyle": 0}]),
        canvas("SplashUI", children=[
            obj("SplashBack", components=[{"type": "UIRect", "size": list(SCREEN)},
                                          {"type": "UIImage", "color": [0.04, 0.05, 0.07, 1]}]),
            # The logo fades in as one object: the emblem and the title over it (its outline
            # fades with the title's colour).
            obj("Logo", position=[0, 80, 0],
                components=[{"type": "UIRect", "size": [660, 330]},
                            {"type": "UIImage", "texture": "logo", "color": [1, 1, 1, 0]},
                            {"type": "UIText", "text": "LANE RUSH", "fontSize": 112, "bold": True,
                             "color": [1, 0.82, 0.29, 0], "outlineColor": [0.05, 0.07, 0.16, 1]}]),
        ]),
        obj("Splash", components=[{"type": "SpalshScreen", "logo": ref("Logo")}]),
    ]}


def main():
    root = scene_json.output_root()
    scene_json.write(root, "content/scenes/Splash.json", splash_scene())
    scene_json.write(root, "content/scenes/MainMenu.json", menu_scene(CAR_NAMES, fixture=False, form="panel"))
    panel = menu_scene(FIXTURE_CARS, fixture=True, form="panel")
    panel["name"] = "menu_panel_form"
    scene_json.write(root, "tests/fixtures/scenes/menu_panel_form.json", panel)
    three_d = menu_scene(FIXTURE_CARS, fixture=True, form="3d")
    three_d["name"] = "menu_3d_form"
    scene_json.write(root, "tests/fixtures/scenes/menu_3d_form.json", three_d)


if __name__ == "__main__":
    main()
