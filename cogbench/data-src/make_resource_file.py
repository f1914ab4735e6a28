#!/usr/bin/env python3
"""Writes cogbench/data/cogbenchResourceFile.iv, the named looks of the pieces.

The program fetches every node below by its DEF name; the file itself is
committed, this script only keeps the repeated geometry (rings, arrows, the
per-kind colours) consistent.  Run it from anywhere:

    python3 cogbench/data-src/make_resource_file.py
"""

import math
import os

HALF_PI = "1.5707963"

# Colours per piece kind; every handle (dragger) shares one look so the user
# sees at once what can be grabbed.
STEEL = (0.72, 0.74, 0.78)
STEEL_INERT = (0.48, 0.49, 0.52)
ACTIVE = (1.0, 0.82, 0.1)
ACTIVE_GLOW = (0.45, 0.35, 0.0)
COPPER = (0.85, 0.47, 0.22)
TABLE_HANDLE = (0.42, 0.52, 0.68)
BOARD = (0.72, 0.58, 0.4)

# Suffix, colour and glow of a handle's plain, active (dragged) and inert looks.
HANDLE_LOOKS = (("", STEEL, None), ("Active", ACTIVE, ACTIVE_GLOW), ("Inert", STEEL_INERT, None))
ACTIVE_LOOKS = HANDLE_LOOKS[:2]

KIND_COLOURS = {
    "strut": (0.22, 0.45, 0.88),
    "rigidStrut": (0.16, 0.62, 0.32),
    "doubleStrut": (0.56, 0.34, 0.82),
    "wheel": (0.95, 0.55, 0.1),
    "arrow": (0.08, 0.66, 0.72),
    "doubleArrow": (0.88, 0.36, 0.62),
    "doubleArrow1": (0.92, 0.42, 0.66),
    "doubleArrow2": (0.72, 0.24, 0.5),
    "bell": (0.85, 0.68, 0.2),
    "bell1": (0.9, 0.74, 0.26),
    "bell2": (0.74, 0.56, 0.12),
}


def num(v):
    if abs(v) < 5e-8:
        v = 0.0
    text = "%.6g" % v
    return "0" if text in ("-0", "0") else text


def vec(*vs):
    return " ".join(num(v) for v in vs)


class Writer:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def line(self, text=""):
        self.lines.append(("  " * self.depth + text) if text else "")

    def open(self, head):
        self.line(head + " {")
        self.depth += 1

    def close(self):
        self.depth -= 1
        self.line("}")

    def comment(self, text):
        self.line("")
        self.line("# " + text)

    # --- property nodes -------------------------------------------------

    def material(self, diffuse, emissive=None, transparency=None, shininess=0.3, specular=0.35):
        self.open("Material")
        self.line("diffuseColor " + vec(*diffuse))
        if specular:
            self.line("specularColor " + vec(specular, specular, specular))
            self.line("shininess " + num(shininess))
        if emissive:
            self.line("emissiveColor " + vec(*emissive))
        if transparency:
            self.line("transparency " + num(transparency))
        self.close()

    def open_handle(self, name, colour, glow):
        self.open("DEF %s Separator" % name)
        self.material(colour, glow, shininess=0.6)

    def translation(self, x, y, z):
        if (x, y, z) != (0, 0, 0):
            self.line("Translation { translation %s }" % vec(x, y, z))

    def rotation(self, axis, angle):
        self.line("RotationXYZ { axis %s angle %s }" % (axis, angle if isinstance(angle, str) else num(angle)))

    def unpickable(self):
        self.line("PickStyle { style UNPICKABLE }")

    def two_sided(self):
        self.line("ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType UNKNOWN_SHAPE_TYPE }")

    def solid(self):
        self.line("ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID creaseAngle 0.6 }")

    def lines_style(self, width):
        self.line("LightModel { model BASE_COLOR }")
        self.line("DrawStyle { lineWidth %s }" % num(width))

    # --- shapes, each in its own separator ------------------------------

    def box(self, w, h, d, at=(0, 0, 0)):
        self.open("Separator")
        self.translation(*at)
        self.line("Cube { width %s height %s depth %s }" % (num(w), num(h), num(d)))
        self.close()

    def sphere(self, r, at=(0, 0, 0)):
        self.open("Separator")
        self.translation(*at)
        self.line("Sphere { radius %s }" % num(r))
        self.close()

    def cylinder(self, axis, radius, height, at=(0, 0, 0)):
        """A cylinder centred at `at` whose axis runs along x, y or z."""
        self.open("Separator")
        self.translation(*at)
        if axis == "z":
            self.rotation("X", HALF_PI)
        elif axis == "x":
            self.rotation("Z", HALF_PI)
        self.line("Cylinder { radius %s height %s }" % (num(radius), num(height)))
        self.close()

    def cone_x(self, radius, height, apex_x, sign=1, at_yz=(0, 0)):
        """A cone along x whose apex lies at apex_x, pointing to +x (sign 1) or -x."""
        self.open("Separator")
        self.translation(apex_x - sign * height / 2, at_yz[0], at_yz[1])
        self.rotation("Z", "-" + HALF_PI if sign > 0 else HALF_PI)
        self.line("Cone { bottomRadius %s height %s }" % (num(radius), num(height)))
        self.close()

    def polyline(self, points, closed=False):
        pts = list(points) + ([points[0]] if closed else [])
        self.open("Separator")
        self.line("Coordinate3 { point [ %s ] }" % ", ".join(vec(*p) for p in pts))
        self.line("LineSet { numVertices %d }" % len(pts))
        self.close()

    def segments(self, pairs):
        self.open("Separator")
        self.line("Coordinate3 { point [ %s ] }" % ", ".join(vec(*p) for pr in pairs for p in pr))
        self.line("LineSet { numVertices [ %s ] }" % ", ".join("2" for _ in pairs))
        self.close()

    def points_block(self, name, points):
        self.open(name)
        self.line("point [")
        self.depth += 1
        for i in range(0, len(points), 4):
            chunk = points[i:i + 4]
            tail = "," if i + 4 < len(points) else ""
            self.line(", ".join(vec(*p) for p in chunk) + tail)
        self.depth -= 1
        self.line("]")
        self.close()

    def index_block(self, faces):
        self.line("coordIndex [")
        self.depth += 1
        for i in range(0, len(faces), 6):
            chunk = faces[i:i + 6]
            tail = "," if i + 6 < len(faces) else ""
            self.line(", ".join(", ".join(str(k) for k in f) + ", -1" for f in chunk) + tail)
        self.depth -= 1
        self.line("]")

    def ring(self, r_in, r_out, half_depth, segments=48, z=0.0):
        """A closed ring about the z axis: front, back, outer and inner faces."""
        pts = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            c, s = math.cos(a), math.sin(a)
            pts += [(r_out * c, r_out * s, z + half_depth), (r_out * c, r_out * s, z - half_depth),
                    (r_in * c, r_in * s, z + half_depth), (r_in * c, r_in * s, z - half_depth)]
        faces = []
        for i in range(segments):
            j = (i + 1) % segments
            of, ob, inf, inb = 4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3
            of2, ob2, inf2, inb2 = 4 * j, 4 * j + 1, 4 * j + 2, 4 * j + 3
            faces += [(inf, of, of2, inf2), (inb, inb2, ob2, ob), (of, ob, ob2, of2), (inf, inf2, inb2, inb)]
        self.open("Separator")
        self.solid()
        self.points_block("Coordinate3", pts)
        self.open("IndexedFaceSet")
        self.index_block(faces)
        self.close()
        self.close()

    def flat_annulus(self, r_in, r_out, segments=32):
        """A flat ring in the x-y plane, lit on both sides."""
        pts = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            pts += [(r_in * math.cos(a), r_in * math.sin(a), 0), (r_out * math.cos(a), r_out * math.sin(a), 0)]
        faces = [(2 * i, 2 * i + 1, 2 * ((i + 1) % segments) + 1, 2 * ((i + 1) % segments))
                 for i in range(segments)]
        self.open("Separator")
        self.two_sided()
        self.points_block("Coordinate3", pts)
        self.open("IndexedFaceSet")
        self.index_block(faces)
        self.close()
        self.close()

    def text3(self, string, size, at, justification="CENTER"):
        self.open("Separator")
        self.translation(*at)
        self.line('Font { name "Century-Schoolbook-Bold" size %s }' % num(size))
        self.line('Text3 { string "%s" justification %s parts FRONT }' % (string, justification))
        self.close()

    def empty(self, name):
        self.line("DEF %s Separator { }" % name)


# --- the looks ------------------------------------------------------------

def axle_shaft(w):
    w.comment("Axle shaft: a hub in the piece's plane and a rod through it along z.")
    for suffix, colour, glow in HANDLE_LOOKS:
        w.open_handle("axleShaftTranslator" + suffix, colour, glow)
        w.cylinder("z", 0.09, 0.18)
        w.close()
    w.comment("The rod spans z from -1 to 1; the shaft stretches it over its depth.")
    for suffix, colour, glow in HANDLE_LOOKS:
        w.open_handle("axleShaftZScaledTranslator" + suffix, colour, glow)
        w.cylinder("z", 0.04, 2)
        w.close()
    w.comment("Drag feedback: a cross in the drag plane, and the axis of a constrained drag.")
    w.empty("axleShaftFeedback")
    w.open("DEF axleShaftFeedbackActive Separator")
    w.unpickable()
    w.lines_style(1)
    w.material(ACTIVE, specular=0)
    w.segments([((-0.5, 0, 0), (0.5, 0, 0)), ((0, -0.5, 0), (0, 0.5, 0))])
    w.close()
    for name, a, b in (("axleShaftXAxisFeedback", (-1.5, 0, 0), (1.5, 0, 0)),
                       ("axleShaftYAxisFeedback", (0, -1.5, 0), (0, 1.5, 0))):
        w.open("DEF %s Separator" % name)
        w.unpickable()
        w.lines_style(2)
        w.material(ACTIVE, specular=0)
        w.segments([(a, b)])
        w.close()


def axle_leg(w):
    w.comment("Axle leg: a bead under the axle, and a rod with a foot down to the floor.")
    for suffix, colour, glow in HANDLE_LOOKS:
        w.open_handle("axleLegTranslator" + suffix, colour, glow)
        w.sphere(0.06, (0, -0.22, 0))
        w.close()
    w.comment("The rod spans y from -1 (the floor) to 1 (the axle).")
    for suffix, colour, glow in HANDLE_LOOKS:
        w.open_handle("axleLegYScaledTranslator" + suffix, colour, glow)
        w.cylinder("y", 0.022, 2)
        w.cylinder("y", 0.09, 0.02, (0, -0.99, 0))
        w.close()
    w.empty("axleLegFeedback")
    w.open("DEF axleLegFeedbackActive Separator")
    w.unpickable()
    w.lines_style(2)
    w.material(ACTIVE, specular=0)
    w.segments([((-1, 0, 0), (1, 0, 0))])
    w.close()


def axle_pin(w):
    w.comment("Axle pin: a pin through the joined axles with a tab showing the pull direction.")
    for suffix, colour, glow in (("", COPPER, None),) + HANDLE_LOOKS[1:]:
        w.open_handle("axlePinTranslator" + suffix, colour, glow)
        w.cylinder("z", 0.045, 0.4, (0, 0, -0.15))
        w.cylinder("z", 0.1, 0.04, (0, 0, 0.05))
        w.box(0.2, 0.07, 0.04, (0.17, 0, 0.05))
        w.close()
    w.comment("While the pin is pulled: its track, with a mark where it lets go.")
    w.empty("axlePinFeedback")
    w.open("DEF axlePinFeedbackActive Separator")
    w.unpickable()
    w.lines_style(2)
    w.material(ACTIVE, specular=0)
    w.segments([((0, 0, 0.05), (0.7, 0, 0.05))])
    w.material((1.0, 0.45, 0.1), specular=0)
    w.segments([((0.5, -0.12, 0.05), (0.5, 0.12, 0.05))])
    w.close()


def axle_feedback(w):
    w.comment("Axle drag feedback: rings around the axle (moving, ready to join, ready to let go).")
    for name, colour, r_in, r_out in (("axleMovingFeedback", (1.0, 0.95, 0.6), 0.24, 0.29),
                                      ("axleConnectFeedback", (0.2, 0.9, 0.3), 0.42, 0.5),
                                      ("axleDisconnectFeedback", (1.0, 0.5, 0.1), 0.42, 0.5)):
        w.open("DEF %s Separator" % name)
        w.unpickable()
        w.material(colour, tuple(c * 0.5 for c in colour), transparency=0.25, specular=0)
        w.flat_annulus(r_in, r_out)
        w.close()


def link_material(w, name, colour):
    w.line("DEF %s Material { diffuseColor %s specularColor 0.3 0.3 0.3 shininess 0.35 }"
           % (name, vec(*colour)))


def bar_link(w, prefix, square_ends=False, width=0.2, depth=0.08, end_radius=0.15):
    """A bar from the origin to the end point; geometry carries no material of
    its own, so the link's material, and its error material, colour it."""
    w.comment("%s: a bar of unit length along x between two %s ends."
              % (prefix, "square" if square_ends else "round"))
    if square_ends:
        w.empty(prefix + "OriginTranslateGeom")
        w.open("DEF %sAngleRotateGeom Separator" % prefix)
        w.box(0.3, 0.3, depth + 0.04)
        w.close()
        w.open("DEF %sEndPointTranslateGeom Separator" % prefix)
        w.box(0.3, 0.3, depth + 0.04)
        w.close()
    else:
        w.open("DEF %sOriginTranslateGeom Separator" % prefix)
        w.cylinder("z", end_radius, depth + 0.02)
        w.close()
        w.empty(prefix + "AngleRotateGeom")
        w.open("DEF %sEndPointTranslateGeom Separator" % prefix)
        w.cylinder("z", end_radius, depth + 0.02)
        w.close()
    w.open("DEF %sOneDScaleGeom Separator" % prefix)
    w.box(1, width, depth, (0.5, 0, 0))
    w.close()
    w.empty(prefix + "TwoDScaleGeom")
    w.empty(prefix + "ThreeDScaleGeom")
    link_material(w, prefix + "Material", KIND_COLOURS[prefix])


def wheel(w):
    w.comment("Wheel: hub, a crank arm to the rim point, and a unit wheel (rim and spokes).")
    w.open("DEF wheelOriginTranslateGeom Separator")
    w.cylinder("z", 0.16, 0.14)
    w.close()
    w.empty("wheelAngleRotateGeom")
    w.open("DEF wheelEndPointTranslateGeom Separator")
    w.cylinder("z", 0.12, 0.12, (0, 0, 0.05))
    w.close()
    w.open("DEF wheelOneDScaleGeom Separator")
    w.box(1, 0.14, 0.05, (0.5, 0, 0.065))
    w.close()
    w.open("DEF wheelTwoDScaleGeom Separator")
    w.ring(0.86, 1.0, 0.04)
    for k in range(4):
        w.open("Separator")
        w.rotation("Z", math.pi / 4 + k * math.pi / 2)
        w.box(0.86, 0.06, 0.04, (0.43, 0, 0))
        w.close()
    w.close()
    w.empty("wheelThreeDScaleGeom")
    link_material(w, "wheelMaterial", KIND_COLOURS["wheel"])
    w.comment("Wheel rings: a band just outside the rim turns the rim point,"
              " four knobs on the rim size the wheel; both are drawn at unit radius.")
    for suffix, colour, glow in ACTIVE_LOOKS:
        w.open_handle("wheelRotator" + suffix, colour, glow)
        w.ring(1.0, 1.08, 0.03, z=0.02)
        w.box(0.12, 0.05, 0.08, (1.04, 0, 0.02))
        w.close()
    for suffix, colour, glow in ACTIVE_LOOKS:
        w.open_handle("wheelScaler" + suffix, colour, glow)
        for k in range(4):
            a = math.pi / 4 + k * math.pi / 2
            w.box(0.1, 0.1, 0.06, (0.93 * math.cos(a), 0.93 * math.sin(a), 0.07))
        w.close()


def arrow(w, prefix):
    w.comment("%s: a shaft of unit length along x, a head at the tip and a length handle beyond it." % prefix)
    w.open("DEF %sOriginTranslateGeom Separator" % prefix)
    w.cylinder("z", 0.1, 0.08)
    w.close()
    w.empty(prefix + "AngleRotateGeom")
    w.open("DEF %sEndPointTranslateGeom Separator" % prefix)
    w.cone_x(0.16, 0.38, 0.0)
    w.close()
    w.open("DEF %sOneDScaleGeom Separator" % prefix)
    w.box(1, 0.09, 0.06, (0.5, 0, 0))
    w.close()
    w.empty(prefix + "TwoDScaleGeom")
    w.empty(prefix + "ThreeDScaleGeom")
    link_material(w, prefix + "Material", KIND_COLOURS[prefix])
    for suffix, colour, glow in ACTIVE_LOOKS:
        w.open_handle(prefix + "LengthTranslator" + suffix, colour, glow)
        w.box(0.08, 0.22, 0.1, (0.2, 0, 0))
        w.close()


def buttons(w):
    w.comment("Buttons: a key cap facing +z with its label on the face; pressed, it sinks and lights.")
    for cls, up_colour, down_colour, up_text, down_text in (
            ("button", TABLE_HANDLE, ACTIVE, "push", "push"),
            ("toggleButton", (0.45, 0.45, 0.48), (0.2, 0.85, 0.3), "OFF", "ON")):
        for state, colour, z, text in (("", up_colour, 0.0, up_text), ("Active", down_colour, -0.05, down_text)):
            w.open("DEF %sButton%sGeom Separator" % (cls, state))
            w.material(colour, tuple(c * 0.3 for c in colour) if state else None)
            w.box(0.9, 0.45, 0.15, (0, 0, z))
            w.close()
            w.open("DEF %sButton%sText Separator" % (cls, state))
            w.material((0.05, 0.05, 0.05), specular=0)
            w.text3(text, 0.22, (0, -0.08, z + 0.08))
            w.close()


MOTOR_BODY = (0.3, 0.32, 0.36)


def motors(w):
    w.comment("Motor base: a housing behind the piece's plane with a round on/off button in front.")
    w.open("DEF motorBaseBody Separator")
    w.material(MOTOR_BODY)
    w.box(1.0, 1.0, 0.5, (0, 0, -0.3))
    w.close()
    for name, colour, z, glow in (("motorBaseButtonGeom", (0.45, 0.45, 0.48), 0.0, None),
                                  ("motorBaseButtonActiveGeom", (0.2, 0.85, 0.3), -0.04, (0.05, 0.3, 0.08))):
        w.open("DEF %s Separator" % name)
        w.material(colour, glow)
        w.cylinder("z", 0.2, 0.13, (0, 0, z + 0.01))
        w.close()

    w.comment("Rotor motor: housing with a zero mark, button and label above the speed stick.")
    w.open("DEF rotorMotorBody Separator")
    w.material(MOTOR_BODY)
    w.box(0.9, 1.25, 0.5, (0, 0.175, -0.55))
    w.lines_style(2)
    w.material((0.9, 0.9, 0.9), specular=0)
    w.segments([((0.36, 0, -0.295), (0.44, 0, -0.295))])
    w.close()
    for name, colour, z, glow in (("rotorMotorButtonGeom", (0.45, 0.45, 0.48), -0.26, None),
                                  ("rotorMotorButtonActiveGeom", (0.2, 0.85, 0.3), -0.28, (0.05, 0.3, 0.08))):
        w.open("DEF %s Separator" % name)
        w.material(colour, glow)
        w.cylinder("z", 0.1, 0.08, (-0.22, 0.62, z))
        w.close()
    for name, text, colour in (("rotorMotorButtonText", "OFF", (0.85, 0.85, 0.85)),
                               ("rotorMotorButtonActiveText", "ON", (0.3, 1.0, 0.4))):
        w.open("DEF %s Separator" % name)
        w.material(colour, tuple(c * 0.5 for c in colour), specular=0)
        w.text3(text, 0.16, (-0.06, 0.565, -0.295), "LEFT")
        w.close()
    w.comment("The speed stick: a lever on the housing's face, turned by the speed in radians per second.")
    for suffix, colour, glow in ACTIVE_LOOKS:
        w.open_handle("rotorMotorSpeedStickGeom" + suffix, colour, glow)
        w.cylinder("z", 0.08, 0.04, (0, 0, -0.28))
        w.box(0.34, 0.06, 0.04, (0.19, 0, -0.28))
        w.sphere(0.06, (0.38, 0, -0.28))
        w.close()


def button_strip(w):
    w.comment("Button strip: a tile behind each palette icon (drawn unlit, in base colours).")
    for name, colour in (("buttonStripBacking", (0.82, 0.84, 0.88)), ("buttonStripBackingActive", (0.62, 0.78, 1.0))):
        w.open("DEF %s Separator" % name)
        w.material(colour, specular=0)
        w.box(1.8, 1.8, 0.1)
        w.close()


def graph_paper(w):
    w.comment("Graph paper: cream paper with pale blue unit lines.")
    w.open("DEF graphPaperPaperAppearance AppearanceKit")
    w.line("material Material { diffuseColor 0.95 0.94 0.88 specularColor 0 0 0 }")
    w.close()
    w.open("DEF graphPaperLineAppearance AppearanceKit")
    w.line("material Material { diffuseColor 0.45 0.6 0.85 specularColor 0 0 0 }")
    w.line("drawStyle DrawStyle { lineWidth 1 }")
    w.close()


def table(w):
    w.comment("Table: the active plane, a unit rectangle in x and y that never blocks picking.")
    w.open("DEF tableActivePlaneGeom Separator")
    w.unpickable()
    w.material((0.55, 0.7, 1.0), transparency=0.82, specular=0)
    w.two_sided()
    w.line("Coordinate3 { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }")
    w.line("FaceSet { numVertices 4 }")
    w.lines_style(1)
    w.material((0.4, 0.55, 0.9), specular=0)
    w.polyline([(-1, -1, 0), (1, -1, 0), (1, 1, 0), (-1, 1, 0)], closed=True)
    w.close()

    w.comment("Corner handles: flat pads on the floor (local z points down).")
    for corner in ("NearLeft", "FarLeft", "NearRight", "FarRight"):
        for state, colour, glow in (("", TABLE_HANDLE, None), ("Active", ACTIVE, ACTIVE_GLOW)):
            w.open("DEF table%sTranslator%s Separator" % (corner, state))
            w.material(colour, glow)
            w.box(0.4, 0.4, 0.08, (0, 0, -0.04))
            w.close()

    w.comment("Floor handle: the table board under the paper, unit in local y and z;"
              " local x points up, so the board lies just below the floor.")
    for state, colour, glow in (("", BOARD, None), ("Active", (0.95, 0.78, 0.35), (0.25, 0.18, 0.0))):
        w.open("DEF tableBottomTranslator%s Separator" % state)
        w.material(colour, glow, specular=0.1)
        w.box(0.12, 2, 2, (-0.06, 0, 0))
        w.close()

    w.comment("Active-plane handle: a double-headed arrow along its drag axis (world z).")
    for state, colour, glow in (("", TABLE_HANDLE, None), ("Active", ACTIVE, ACTIVE_GLOW)):
        w.open("DEF tableActivePlaneTranslator%s Separator" % state)
        w.material(colour, glow)
        w.cylinder("x", 0.035, 0.4, (0, 0.1, 0))
        w.cone_x(0.08, 0.16, 0.36, 1, (0.1, 0))
        w.cone_x(0.08, 0.16, -0.36, -1, (0.1, 0))
        w.close()

    w.comment("Top handle: a rail across the table's width, unit in local y.")
    for state, colour, glow in (("", TABLE_HANDLE, None), ("Active", ACTIVE, ACTIVE_GLOW)):
        w.open("DEF tableTopTranslator%s Separator" % state)
        w.material(colour, glow)
        w.cylinder("y", 0.05, 2)
        w.close()


def main():
    w = Writer()
    w.line("#Inventor V2.0 ascii")
    w.line("")
    w.line("# cogbench resource file: the named looks of the pieces, handles, buttons and table.")
    w.line("# The program looks every node up by its name; nothing here is drawn by itself,")
    w.line("# so all of it stands under a switch that shows no child.")
    w.line("# Link geometry carries no material: the link's own material (or the error")
    w.line("# material) colours it. Written by cogbench/data-src/make_resource_file.py.")
    w.line("")
    w.open("Switch")
    w.line("whichChild -1")

    axle_shaft(w)
    axle_leg(w)
    axle_pin(w)
    axle_feedback(w)

    w.comment("Shown instead of a link's own material while the link cannot be placed.")
    w.line("DEF linkBaseErrorMaterial Material { diffuseColor 0.95 0.08 0.06"
           " emissiveColor 0.45 0.02 0.02 specularColor 0.3 0.3 0.3 shininess 0.3 }")

    bar_link(w, "strut")
    bar_link(w, "rigidStrut", square_ends=True, width=0.26, depth=0.1)
    bar_link(w, "doubleStrut")
    wheel(w)
    arrow(w, "arrow")
    w.comment("Double arrow: its own material, then its two arrows.")
    link_material(w, "doubleArrowMaterial", KIND_COLOURS["doubleArrow"])
    arrow(w, "doubleArrow1")
    arrow(w, "doubleArrow2")
    w.comment("Bell: its own material, then its two arrows.")
    link_material(w, "bellMaterial", KIND_COLOURS["bell"])
    arrow(w, "bell1")
    arrow(w, "bell2")
    buttons(w)
    motors(w)
    button_strip(w)
    graph_paper(w)
    table(w)
    w.close()

    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "data", "cogbenchResourceFile.iv")
    with open(out, "w") as f:
        f.write("\n".join(w.lines) + "\n")


if __name__ == "__main__":
    main()
