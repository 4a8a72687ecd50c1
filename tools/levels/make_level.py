#!/usr/bin/env python3
"""Builds a level template (assets/levels/LevelNN.json) from a short plan of rooms.

A plan (tools/levels/plans/LevelNN.json) lists the rooms the path runs through, in order; each
room says how long and wide it is, where the path leaves it (straight on through the far wall,
or left or right through a side wall), what stands in it and which groups wait there. The
script lays the floors, ceilings, walls with their doorways and windows, the path with its
triggers, the props and the enemies, all from the room pieces in assets/templates/rooms, so a
level reads and plays like the hand-made ones. See notes/add-a-level.md.

    tools/levels/make_level.py tools/levels/plans/Level16.json      # writes assets/levels/Level16.json
    tools/levels/make_level.py --check tools/levels/plans/*.json    # fails if a level is out of date
"""
import argparse
import difflib
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
WALL_HEIGHT = 3.0
DOOR_WIDTH = 2.4
WINDOW_WIDTH = 2.0
OVERHANG = 0.1          # walls run this far past a corner so corners close
WALL_PROP_INSET = 0.11  # pictures, clocks, shelves and screens hang this far off their wall
TURN_INSET = 2.0        # a side exit's doorway sits this far before the far wall

DIRS = [(0, 1), (1, 0), (0, -1), (-1, 0)]  # (x, z) for headings 0, 90, 180, 270 degrees


class PlanError(Exception):
    pass


# ---- what a plan may hold
# Each key with its kind and a one-line meaning; the checks below, the plan schema written by
# --schema and the key list of notes/add-a-level.md all come from this table.

def num(doc, lo=None, hi=None):
    return {"kind": "number", "doc": doc, "min": lo, "max": hi}


def obj(doc, keys, required=()):
    return {"kind": "object", "doc": doc, "keys": keys, "required": list(required)}


def arr(doc, items, label=None):
    return {"kind": "array", "doc": doc, "items": items, "label": label}


def color(doc):
    return {"kind": "color", "doc": doc}


def text(doc, choices=None):
    return {"kind": "string", "doc": doc, "choices": choices}


def flag(doc):
    return {"kind": "bool", "doc": doc}


def free(doc):
    return {"kind": "free", "doc": doc}


PROP_KINDS = ["Plant", "Desk", "Sofa", "Picture", "Clock", "Shelf", "Tv", "Column"]
ENEMY = obj("one enemy of the group", {
    "kind": text("its template: a name in assets/templates/enemies, or folder/name below assets/templates "
                 "(bosses/ChickenBoss)"),
    "component": text("the component its `timeAttack` and `fields` go to (default UsuallyEnemy; the kind's own "
                      "component: CupEnemy, DoubleEnemy, UsuallyBoss, ChickenBoss)"),
    "ahead": num("units past the group's stop, along the room (default 6)"),
    "side": num("units to the right of the room's middle (default 0; negative is left)"),
    "timeAttack": num("seconds from the group's engagement to its walk-up (default 1)", 0),
    "fields": free("more fields of `component`, as a level file writes them ({\"speed\": 3})"),
    "id": text("an id for the enemy, for a reference from elsewhere in the level"),
    "facePlayer": flag("turn to the player's stop instead of back along the room (a cup thrower beside the path)"),
})
ENEMY_FIELDS_DOC = ("fields by component for every enemy of {} ({{\"UsuallyEnemy\": {{\"timePunch\": 0.4, "
                    "\"speed\": 3}}}}): its fight's pace; an enemy's own `timeAttack` and `fields` come first")
GROUP = obj("an enemy group: the run stops for it", {
    "at": num("the stop: units along the room from its entry wall (0.5 to length - 1)"),
    "enemies": arr("its enemies", ENEMY, "enemy"),
    "enemyFields": free(ENEMY_FIELDS_DOC.format("the group, instead of the level's")),
}, required=["at", "enemies"])
PROP = obj("a furnishing", {
    "kind": text("Plant, Desk, Sofa (stand by a side wall), Picture, Clock, Shelf, Tv (hang on it), Column",
                 PROP_KINDS),
    "at": num("units along the room from its entry wall"),
    "side": text("the wall: left or right (default left), or far for the ones that hang", ["left", "right", "far"]),
    "offset": num("on the far wall: units to the right of its middle"),
}, required=["kind", "at"])
PLACE = obj("any template instance: a hazard, a door, another prop", {
    "instance": text("the template, below assets/ (templates/hazards/Fan)"),
    "at": num("units along the room from its entry wall (default 0)"),
    "side": num("units to the right of the room's middle (default 0)"),
    "height": num("units above the floor (default 0)"),
    "turn": num("degrees turned from the room's heading (default 0)"),
    "face": arr("[at, side]: a point of the room to turn towards instead of `turn`", num("units"), "coordinate"),
    "name": text("the object's name"),
    "id": text("an id, for references from elsewhere in the level ({\"ref\": ID}, a fan button's `vent`)"),
    "scale": arr("[x, y, z] scale", num("factor"), "axis"),
    "set": free("field overrides by component, as a level file's instance writes them"),
}, required=["instance"])
ROOM = obj("a room the path runs through", {
    "length": num("units from the wall the path enters by to the far wall (6 or more)", 6),
    "width": num("units across (4 or more)", 4),
    "exit": text("where the path leaves: straight, left, right, or end (the last room)",
                 ["straight", "left", "right", "end"]),
    "windows": obj("windows by wall", {
        "left": arr("positions along the left wall, from the entry wall", num("units"), "window"),
        "right": arr("positions along the right wall, from the entry wall", num("units"), "window"),
        "far": arr("positions across the far wall, from its middle (right positive)", num("units"), "window"),
    }),
    "props": arr("furnishings", PROP, "prop"),
    "place": arr("template instances", PLACE, "place"),
    "groups": arr("enemy groups, in the order the run meets them", GROUP, "group"),
    "door": flag("the doorway the path leaves by holds a shut door the player kicks open"),
    "wallColor": color("this room's walls (default: the level's)"),
    "floorColor": color("this room's floor (default: the level's)"),
    "floorAccent": color("this room's floor pattern (default: the level's)"),
    "ceilingColor": color("this room's ceiling (default: the level's)"),
}, required=["length", "width"])
PLAN = obj("a level plan", {
    "name": text("the level's name and file: assets/levels/NAME.json"),
    "sky": text("the sky the level is listed with in assets/scenes/App.json: a name in assets/levels/skies"),
    "wallColor": color("walls (default [0.95, 0.9, 0.8])"),
    "floorColor": color("floors (default [0.9, 0.9, 0.92])"),
    "floorAccent": color("the floors' pattern (default [0.8, 0.8, 0.85])"),
    "ceilingColor": color("ceilings (default: the ceiling piece's own)"),
    "light": obj("the level's light", {
        "ambientSky": color("ambient light from above"),
        "ambientGround": color("ambient light from below"),
        "fogStart": num("units from the eye where the fog starts", 0),
        "fogEnd": num("units from the eye where the fog is whole", 0),
    }),
    "followSpeed": num("the run's speed along the path, units a second (default 4)", 0),
    "enemyFields": free(ENEMY_FIELDS_DOC.format("the level")),
    "rooms": arr("the rooms, in the order the path runs through them", ROOM, "room"),
}, required=["name", "rooms"])


def close_to(word, choices):
    near = difflib.get_close_matches(word, list(choices), n=1, cutoff=0.6)
    return f" (did you mean '{near[0]}'?)" if near else ""


def elsewhere(word):
    """A key of another part of the plan that `word` may have been meant as."""
    owners = {}
    for path in schema_keys(PLAN):
        owner, _, key = path.rpartition(".")
        owners.setdefault(key, owner)
    near = difflib.get_close_matches(word, list(owners), n=1, cutoff=0.75)
    if not near:
        return ""
    owner = owners[near[0]]
    place = "the plan" if not owner else "each " + owner.replace("[]", "").split(".")[-1].rstrip("s")
    return f" (did you mean '{near[0]}', a key of {place}?)"


def label_of(label, index, value):
    """How a person finds an element: "room 2", "enemy 3 (ahead 6, side -1.2)"."""
    out = f"{label} {index + 1}"
    if isinstance(value, dict):
        if label == "enemy":
            out += f" (ahead {value.get('ahead', 6)}, side {value.get('side', 0)})"
        elif label == "prop" and "kind" in value:
            out += f" ({value['kind']})"
        elif label == "place" and "instance" in value:
            out += f" ({value['instance']})"
    return out


def check_value(node, value, where, errors):
    """Appends (where, message) for every way `value` breaks `node`."""
    kind = node["kind"]
    here = ", ".join(where)

    def bad(message):
        errors.append((here, message))

    if kind == "object":
        if not isinstance(value, dict):
            return bad("expected an object {...}")
        for key in node["required"]:
            if key not in value:
                bad(f"'{key}' is missing: {node['keys'][key]['doc']}")
        for key, v in value.items():
            sub = node["keys"].get(key)
            if sub is None:
                bad(f"unknown key '{key}'{close_to(key, node['keys']) or elsewhere(key)}")
                continue
            check_value(sub, v, where + [key] if sub["kind"] != "array" or not sub["label"] else where, errors)
    elif kind == "array":
        if not isinstance(value, list):
            return bad(f"expected a list [...] ({node['doc']})")
        for i, v in enumerate(value):
            step = [label_of(node["label"], i, v)] if node["label"] else [str(i)]
            check_value(node["items"], v, where + step, errors)
    elif kind == "number":
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            return bad(f"expected a number, not {json.dumps(value)}")
        if node["min"] is not None and value < node["min"]:
            bad(f"{value} is below {node['min']}: {node['doc']}")
        if node["max"] is not None and value > node["max"]:
            bad(f"{value} is above {node['max']}: {node['doc']}")
    elif kind == "string":
        if not isinstance(value, str):
            return bad(f"expected a text, not {json.dumps(value)}")
        if node["choices"] and value not in node["choices"]:
            bad(f"'{value}' is not one of {', '.join(node['choices'])}{close_to(value, node['choices'])}")
    elif kind == "bool":
        if not isinstance(value, bool):
            bad(f"expected true or false, not {json.dumps(value)}")
    elif kind == "color":
        if not (isinstance(value, list) and len(value) in (3, 4)
                and all(isinstance(c, (int, float)) and not isinstance(c, bool) and 0 <= c <= 1 for c in value)):
            bad(f"expected a colour [r, g, b] of numbers from 0 to 1, not {json.dumps(value)}")
    elif kind == "free":
        if not isinstance(value, dict):
            bad("expected an object {...}")


def template_file(name):
    return ROOT / "assets" / f"{name}.json"


def enemy_template(kind):
    return f"templates/{kind}" if "/" in kind else f"templates/enemies/{kind}"


def component_types(name):
    try:
        doc = json.loads(template_file(name).read_text())
    except (OSError, ValueError):
        return []
    return [c.get("type") for c in doc.get("object", {}).get("components", [])]


def check_names(plan, errors):
    """What the plan names must exist: templates, the enemies' components, the sky."""
    skies = sorted(p.stem for p in (ROOT / "assets" / "levels" / "skies").glob("*.json"))
    sky = plan.get("sky")
    if isinstance(sky, str) and sky not in skies:
        errors.append(("sky", f"no sky '{sky}' in assets/levels/skies{close_to(sky, skies)}"))
    for r, room in enumerate(plan.get("rooms", []) if isinstance(plan.get("rooms"), list) else []):
        if not isinstance(room, dict):
            continue
        for p, place in enumerate(room.get("place", []) if isinstance(room.get("place"), list) else []):
            name = place.get("instance") if isinstance(place, dict) else None
            if isinstance(name, str) and not template_file(name).is_file():
                errors.append((f"room {r + 1}, {label_of('place', p, place)}",
                               f"no template '{name}' (assets/{name}.json)"))
        groups = room.get("groups", []) if isinstance(room.get("groups"), list) else []
        for g, group in enumerate(groups):
            enemies = group.get("enemies", []) if isinstance(group, dict) else []
            for e, enemy in enumerate(enemies if isinstance(enemies, list) else []):
                if not isinstance(enemy, dict):
                    continue
                where = f"room {r + 1}, group {g + 1}, {label_of('enemy', e, enemy)}"
                kind = enemy.get("kind", "UsuallyEnemy")
                if not isinstance(kind, str):
                    continue
                name = enemy_template(kind)
                if not template_file(name).is_file():
                    known = sorted(p.stem for p in (ROOT / "assets" / "templates" / "enemies").glob("*.json"))
                    errors.append((where, f"kind: no enemy template '{kind}' ({name}.json){close_to(kind, known)}"))
                    continue
                component = enemy.get("component", "UsuallyEnemy")
                types = component_types(name)
                if component and isinstance(component, str) and component not in types:
                    errors.append((where, f"component: '{component}' is not a component of {name} "
                                          f"(it has {', '.join(t for t in types if t)})"))


def check_listing(plan, errors):
    """A level already in the level list is listed with the plan's sky."""
    sky, name = plan.get("sky"), plan.get("name")
    if not isinstance(sky, str) or not isinstance(name, str):
        return
    try:
        app = json.loads((ROOT / "assets" / "scenes" / "App.json").read_text())
    except (OSError, ValueError):
        return

    def entries(o):
        if isinstance(o, dict):
            if "LevelPrefab" in o:
                yield o
            for v in o.values():
                yield from entries(v)
        elif isinstance(o, list):
            for v in o:
                yield from entries(v)

    for entry in entries(app):
        if entry.get("LevelPrefab", {}).get("template") != f"levels/{name}":
            continue
        listed = entry.get("SkyboxMaterial", {}).get("asset", "")
        if listed != f"levels/skies/{sky}":
            errors.append(("sky", f"the level list (assets/scenes/App.json) gives {name} the sky '{listed}', "
                                  f"not levels/skies/{sky}: change one of them"))


def plan_problems(plan):
    """Every problem of a plan, each once, as (where, message)."""
    errors = []
    check_value(PLAN, plan, [], errors)
    if isinstance(plan, dict):
        check_names(plan, errors)
        if not any(where == "sky" for where, _ in errors):
            check_listing(plan, errors)
    return errors


def json_schema(node):
    """The JSON Schema of a node, for editors that complete and check plans as they are typed."""
    kind = node["kind"]
    out = {"description": node["doc"]}
    if kind == "object":
        out.update({"type": "object", "additionalProperties": False,
                    "properties": {k: json_schema(v) for k, v in node["keys"].items()}})
        if node["required"]:
            out["required"] = node["required"]
    elif kind == "array":
        out.update({"type": "array", "items": json_schema(node["items"])})
    elif kind == "number":
        out["type"] = "number"
        if node["min"] is not None:
            out["minimum"] = node["min"]
        if node["max"] is not None:
            out["maximum"] = node["max"]
    elif kind == "string":
        out["type"] = "string"
        if node["choices"]:
            out["enum"] = node["choices"]
    elif kind == "bool":
        out["type"] = "boolean"
    elif kind == "color":
        out.update({"type": "array", "minItems": 3, "maxItems": 4,
                    "items": {"type": "number", "minimum": 0, "maximum": 1}})
    elif kind == "free":
        out["type"] = "object"
    return out


def schema_keys(node, prefix=""):
    """Every key of a plan as a dotted path ("rooms[].groups[].at"), for the guide's check."""
    for key, sub in node.get("keys", {}).items():
        path = prefix + key
        yield path
        if sub["kind"] == "object":
            yield from schema_keys(sub, path + ".")
        elif sub["kind"] == "array" and sub["items"]["kind"] == "object":
            yield from schema_keys(sub["items"], path + "[].")


def r2(v):
    v = round(v, 2)
    return 0.0 if v == 0 else v


def heading_vec(h):
    return DIRS[(h // 90) % 4]


def yaw(h):
    """The rotation about y that turns +z to heading h, as the levels write it."""
    h %= 360
    return float(h if h <= 180 else h - 360)


class Room:
    def __init__(self, layout, entry, heading, index):
        self.layout = layout
        self.index = index
        self.entry = entry  # (x, z) on the entry wall
        self.heading = heading
        self.length = float(layout["length"])
        self.width = float(layout["width"])
        if self.length < 6 or self.width < 4:
            raise PlanError(f"room {index + 1}: at least 6 long and 4 wide, not {self.length} by {self.width}")
        self.exit = layout.get("exit", "straight")
        if self.exit not in ("straight", "left", "right", "end"):
            raise PlanError(f"room {index + 1}: exit is straight, left, right or end")

    def world(self, a, b):
        """A point `a` along the room from its entry wall and `b` to the right of its middle."""
        dx, dz = heading_vec(self.heading)
        rx, rz = dz, -dx  # the right of the heading (left-handed, y up)
        return (self.entry[0] + dx * a + rx * b, self.entry[1] + dz * a + rz * b)

    def bounds(self):
        pts = [self.world(0, -self.width / 2), self.world(self.length, self.width / 2)]
        xs, zs = [p[0] for p in pts], [p[1] for p in pts]
        return (min(xs), max(xs), min(zs), max(zs))

    def exit_point(self):
        """Where the path leaves the room, the next room's heading and the doorway's wall."""
        if self.exit == "straight":
            return self.world(self.length, 0), self.heading, ("far", 0.0)
        side = 1 if self.exit == "right" else -1
        a = self.length - TURN_INSET
        return self.world(a, side * self.width / 2), self.heading + 90 * side, ("side", side, a)


def facing(frm, to):
    """The rotation about y that turns +z from `frm` toward `to`."""
    return r1(math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1])))


def r1(v):
    v = round(v, 1)
    return 0.0 if v == 0 else v


def overlaps(a, b):
    eps = 0.05
    return a[0] < b[1] - eps and b[0] < a[1] - eps and a[2] < b[3] - eps and b[2] < a[3] - eps


def wall_run(length, openings):
    """Splits a wall of `length` (from 0) around openings [(centre, width, kind)], giving
    ('wall', start, end) and (kind, centre) pieces; the wall pieces overhang the corners."""
    pieces, pos = [], -OVERHANG
    for centre, width, kind in sorted(openings):
        lo, hi = centre - width / 2, centre + width / 2
        if lo < pos + 0.3 or hi > length - 0.3:
            raise PlanError(f"an opening at {centre:.1f} does not fit a wall of {length:.1f}")
        if lo - pos > 0.05:
            pieces.append(("wall", pos, lo))
        pieces.append((kind, centre))
        pos = hi
    if length + OVERHANG - pos > 0.05:
        pieces.append(("wall", pos, length + OVERHANG))
    return pieces


class Level:
    def __init__(self, plan):
        self.plan = plan
        self.name = plan["name"]
        self.wall_color = plan.get("wallColor", [0.95, 0.9, 0.8])
        self.floor_color = plan.get("floorColor", [0.9, 0.9, 0.92])
        self.floor_accent = plan.get("floorAccent", [0.8, 0.8, 0.85])
        self.ceiling_color = plan.get("ceilingColor")
        self.rooms = []
        self.room_pieces, self.props, self.groups, self.placed = [], [], [], []
        self.points, self.triggers = [], []
        self.group_count = 0

    # ---- the path
    def point(self, p):
        q = [r2(p[0]), 0.0, r2(p[1])]
        if self.points and self.points[-1] == q:
            return len(self.points) - 1
        if self.points:
            last = self.points[-1]
            if math.hypot(q[0] - last[0], q[2] - last[2]) < 0.5:
                raise PlanError(f"room {len(self.rooms)}: two path points closer than 0.5 near {q} (a group's stop at a doorway or a turn?)")
        self.points.append(q)
        return len(self.points) - 1

    def trigger(self, point, operation, obj=None):
        t = {"point": point, "target": {"ref": "gameplay"}, "operation": operation}
        if obj:
            t["object"] = {"ref": obj}
        self.triggers.append(t)

    # ---- pieces
    def wall_color_set(self, color):
        return {"MeshRenderer": {"modelParams": {"color": color}}}

    def piece(self, template, pos, rot=0.0, scale=None, set_=None):
        o = {"instance": template if "/" in template else f"templates/rooms/{template}", "position": [r2(pos[0]), 0.0, r2(pos[1])]}
        if rot:
            o["rotation"] = [0, yaw(int(rot)), 0]
        if scale:
            o["scale"] = scale
        if set_:
            o["set"] = set_
        self.room_pieces.append(o)

    def wall(self, length, run, rot, openings, color, door_rot=0, doorway="Doorway"):
        """One wall `length` long: `run(t)` is the floor point t along it; its pieces turn by
        `rot` (a wall piece is 1 wide along its own x). A doorway turns by `door_rot`, the
        heading of the room it leads into, so its open leaves stand in that room; `doorway` is
        its template (a shut door to kick: templates/hazards/DoorwayDoor)."""
        for p in wall_run(length, openings):
            if p[0] == "wall":
                a, b = p[1], p[2]
                self.piece("Wall", run((a + b) / 2), rot, [r2(b - a), 1, 1], self.wall_color_set(color))
            elif p[0] == "door":
                self.piece(doorway, run(p[1]), door_rot,
                           set_={"wall lintel:MeshRenderer": {"modelParams": {"color": color}}})
            else:
                self.piece("Window", run(p[1]), rot)

    def build_room(self, room, prev):
        s = room.layout
        color = s.get("wallColor", self.wall_color)
        L, W = room.length, room.width
        h = room.heading
        centre = room.world(L / 2, 0)
        floor_set = {"MeshRenderer": {"modelParams": {"size": [W, 0.2, L], "color": s.get("floorColor", self.floor_color),
                                                      "accent": s.get("floorAccent", self.floor_accent)}},
                     "BoxCollider": {"size": [W, 0.2, L]}}
        self.piece("Floor", centre, h, set_=floor_set)
        ceil_params = {"size": [W, 0.2, L]}
        ceil_color = s.get("ceilingColor", self.ceiling_color)
        if ceil_color:
            ceil_params["color"] = ceil_color
        ceil = {"instance": "templates/rooms/Ceiling", "position": [r2(centre[0]), WALL_HEIGHT, r2(centre[1])],
                "set": {"MeshRenderer": {"modelParams": ceil_params}}}
        if h % 360:
            ceil["rotation"] = [0, yaw(h), 0]
        self.room_pieces.append(ceil)

        windows = s.get("windows", {})
        doorway = "templates/hazards/DoorwayDoor" if s.get("door") else "Doorway"
        exit_info, next_heading = None, h
        if room.exit != "end":
            _, next_heading, exit_info = room.exit_point()

        # Far wall: across the room at a = L, run from left (b = -W/2) to right.
        far_open = [(W / 2 + b, WINDOW_WIDTH, "window") for b in windows.get("far", [])]
        if exit_info and exit_info[0] == "far":
            far_open.append((W / 2, DOOR_WIDTH, "door"))
        self.wall(W, lambda t: room.world(L, t - W / 2), h, far_open, color, next_heading, doorway)

        # Side walls: along the room at b = -W/2 (left) and b = W/2 (right).
        for side, key in ((-1, "left"), (1, "right")):
            opens = [(a, WINDOW_WIDTH, "window") for a in windows.get(key, [])]
            if exit_info and exit_info[0] == "side" and exit_info[1] == side:
                opens.append((exit_info[2], DOOR_WIDTH, "door"))
            self.wall(L, lambda t, side=side: room.world(t, side * W / 2), h + 90, opens, color, next_heading,
                      doorway)

        # Entry wall at a = 0: the first room's is whole; later rooms build only what the room
        # before does not already stand on (its wall with the doorway is shared).
        if prev is None:
            self.wall(W, lambda t: room.world(0, t - W / 2), h, [], color)
        else:
            self.entry_remainder(room, prev, color)

    def entry_remainder(self, room, prev, color):
        W = room.width
        # The part of the entry line (b from -W/2 to W/2) that lies on the previous room's wall.
        pb = prev.bounds()
        covered = []
        for t in [i * 0.05 for i in range(int(W / 0.05) + 1)]:
            x, z = room.world(0, t - W / 2)
            on = pb[0] - 1e-6 <= x <= pb[1] + 1e-6 and pb[2] - 1e-6 <= z <= pb[3] + 1e-6
            covered.append(on)
        # Runs of uncovered t build walls.
        start = None
        for i, on in enumerate(covered + [True]):
            t = i * 0.05
            if not on and start is None:
                start = t
            elif on and start is not None:
                a, b = start - (OVERHANG if start < 0.01 else 0), min(t, W) + (OVERHANG if t >= W else 0)
                if b - a > 0.1:
                    c = room.world(0, (a + b) / 2 - W / 2)
                    self.piece("Wall", c, room.heading, [r2(b - a), 1, 1], self.wall_color_set(color))
                start = None

    def build_props(self, room):
        L, W = room.length, room.width
        h = room.heading
        for p in room.layout.get("props", []):
            kind, a = p["kind"], float(p["at"])
            side = p.get("side", "left")
            sgn = -1 if side == "left" else 1
            if kind in ("Picture", "Clock", "Shelf", "Tv"):
                height = {"Picture": 1.8, "Clock": 2.3, "Shelf": 1.4, "Tv": 1.7}[kind]
                if side == "far":
                    x, z = room.world(L - WALL_PROP_INSET, float(p.get("offset", 0)))
                    rot = h + 180
                else:
                    x, z = room.world(a, sgn * (W / 2 - WALL_PROP_INSET))
                    rot = h - 90 * sgn
                self.props.append({"instance": f"templates/rooms/{kind}", "position": [r2(x), height, r2(z)],
                                   "rotation": [0, yaw(int(rot)), 0]})
            elif kind == "Column":
                x, z = room.world(a, sgn * (W / 2 - 0.35))
                self.room_pieces.append({"instance": "templates/rooms/Column", "position": [r2(x), 0.0, r2(z)],
                                         "rotation": [0, yaw(h), 0]})
            else:  # floor props: Plant, Desk, Sofa
                inset = {"Plant": 0.45, "Desk": 0.6, "Sofa": 0.5}.get(kind, 0.5)
                x, z = room.world(a, sgn * (W / 2 - inset))
                self.props.append({"instance": f"templates/rooms/{kind}", "position": [r2(x), 0.0, r2(z)],
                                   "rotation": [0, yaw(int(h - 90 * sgn)), 0]})

    def build_placed(self, room):
        """Anything else a room holds (a hazard, a door, a prop of another kind): a template
        instance at `at` along the room, `side` to the right of its middle, `height` up, turned
        `turn` degrees from the room's heading, with its "set" overrides as written."""
        for p in room.layout.get("place", []):
            x, z = room.world(float(p.get("at", 0)), float(p.get("side", 0)))
            o = {"instance": p["instance"], "position": [r2(x), float(p.get("height", 0.0)), r2(z)]}
            if "face" in p:
                o["rotation"] = [0, facing((x, z), room.world(*map(float, p["face"]))), 0]
            else:
                turn = int(room.heading + float(p.get("turn", 0)))
                if turn % 360:
                    o["rotation"] = [0, yaw(turn), 0]
            for key in ("name", "id", "scale", "set"):
                if key in p:
                    o[key] = p[key]
            self.placed.append(o)

    def build_groups(self, room):
        """Each group waits at its stop: the run halts there and its enemies come on."""
        L, W = room.length, room.width
        room.last_stop = None
        for gi, g in enumerate(room.layout.get("groups", [])):
            self.group_count += 1
            gid = f"group{self.group_count}"
            stop = float(g["at"])
            room.last_stop = stop if room.last_stop is None else max(room.last_stop, stop)
            where = f"room {room.index + 1}, group {gi + 1}"
            if not 0.5 <= stop <= L - 1:
                raise PlanError(f"{where}: at {stop} stops outside its room (0.5 to {L - 1:g})")
            members = []
            for ei, e in enumerate(g["enemies"]):
                ahead, side = float(e.get("ahead", 6)), float(e.get("side", 0))
                a = stop + ahead
                if a > L - 0.7 or abs(side) > W / 2 - 0.6:
                    raise PlanError(f"{where}, {label_of('enemy', ei, e)}: stands outside the room (the stop at "
                                    f"{stop:g} plus ahead at most {L - 0.7 - stop:g}, side within "
                                    f"{W / 2 - 0.6:g} either way)")
                x, z = room.world(a, side)
                kind = e.get("kind", "UsuallyEnemy")
                component = e.get("component", "UsuallyEnemy")
                # The group's pace (else the level's) for its component, under the enemy's own.
                pace = g.get("enemyFields", self.plan.get("enemyFields", {})).get(component, {})
                fields = {"timeAttack": e.get("timeAttack", pace.get("timeAttack", 1.0))}
                fields.update({k: v for k, v in pace.items() if k != "timeAttack"})
                fields.update(e.get("fields", {}))
                # A kind with a folder names any template (a boss: bosses/UsuallyBoss).
                m = {"id": e["id"]} if "id" in e else {}
                m["instance"] = f"templates/{kind}" if "/" in kind else f"templates/enemies/{kind}"
                m["position"] = [r2(x), 0.0, r2(z)]
                # One standing off to the side (a cup thrower) turns to the player's stop.
                face = facing((x, z), room.world(stop, 0)) if e.get("facePlayer") else yaw(room.heading + 180)
                m["rotation"] = [0, face, 0]
                if component:
                    m["set"] = {component: fields}
                members.append(m)
            self.groups.append({"name": f"Group {self.group_count}", "id": gid,
                                "components": [{"type": "ObjectGroup"}], "children": members})
            self.trigger(self.point(room.world(stop, 0)), "WaitForKill", gid)

    def build(self):
        entry, heading, prev = (0.0, 0.0), 0, None
        for i, layout in enumerate(self.plan["rooms"]):
            room = Room(layout, entry, heading, i)
            for other in self.rooms[:-1]:
                if overlaps(room.bounds(), other.bounds()):
                    raise PlanError(f"room {i + 1} overlaps room {other.index + 1}: turn the other way or shorten them")
            self.rooms.append(room)
            if i == 0:
                self.point(room.world(1.0, 0))
            else:
                self.point(room.entry)
            try:
                self.build_room(room, prev)
            except PlanError as e:
                raise PlanError(f"room {i + 1}: {e}") from None
            self.build_props(room)
            self.build_placed(room)
            self.build_groups(room)
            last = i == len(self.plan["rooms"]) - 1
            if last:
                if room.exit != "end":
                    raise PlanError(f"room {i + 1}: the last room's exit is end, not {room.exit}")
                end = room.length - 1.6
                # After the last fight the view turns back along the path, so the level ends
                # facing the window in the far wall, not wherever the last punch aimed.
                if room.last_stop is not None and end - room.last_stop > 2:
                    turn = room.last_stop + 0.35 * (end - room.last_stop)
                    self.trigger(self.point(room.world(turn, 0)), "StopLook")
                self.trigger(self.point(room.world(end, 0)), "Finish")
            else:
                if room.exit == "end":
                    raise PlanError(f"room {i + 1}: only the last room ends the level (exit end)")
                out, heading, info = room.exit_point()
                if info[0] == "side":
                    # The view turns with the path through the doorway: the camera never turns
                    # by itself, and would otherwise face the side wall at the next room's fights.
                    self.trigger(self.point(room.world(info[2], 0)), "StopLook")
                entry = out
            prev = room

    def document(self):
        light = self.plan.get("light", {})
        lighting = {"ambientSky": light.get("ambientSky", [0.7, 0.7, 0.72]),
                    "ambientGround": light.get("ambientGround", [0.72, 0.7, 0.66]),
                    "fogStart": light.get("fogStart", 14), "fogEnd": light.get("fogEnd", 60)}
        return {"object": {"name": self.name, "children": [
            {"name": "GamePlay", "id": "gameplay", "tag": "GamePlay", "components": [{"type": "GamePlay", "fields": {
                "settingsProject": {"asset": "settings/SettingsProject"}, "pathFollower": {"ref": "path"},
                "target": {"ref": "pathTarget"}, "followPosition": True}}]},
            {"name": "Lighting", "components": [{"type": "SceneLighting", "fields": lighting}]},
            {"name": "Path", "id": "path", "components": [
                {"type": "Path", "fields": {"points": self.points, "triggers": self.triggers}},
                {"type": "PathFollower", "fields": {"target": {"ref": "pathTarget"},
                                                    "followSpeed": self.plan.get("followSpeed", 4)}}]},
            {"name": "PathTarget", "id": "pathTarget"},
            {"name": "Room", "children": self.room_pieces},
            {"name": "Props", "children": self.props},
        ] + ([{"name": "Placed", "children": self.placed}] if self.placed else []) + [
            {"name": "Enemy Groups", "children": self.groups},
        ]}}


def dump(doc):
    """The house layout: one line per piece, enemy and trigger, so diffs stay readable."""
    def line(v):
        return json.dumps(v, separators=(", ", ": "))

    o = doc["object"]
    out = ["{", '  "object": {', f'    "name": {line(o["name"])},', '    "children": [']
    kids = []
    for c in o["children"]:
        if c["name"] == "Path":
            path, follower = c["components"]
            f = path["fields"]
            trig = ",\n".join("                " + line(t) for t in f["triggers"])
            kids.append("\n".join([
                '      {', '        "name": "Path", "id": "path",', '        "components": [', '          {',
                '            "type": "Path",', '            "fields": {',
                f'              "points": {line(f["points"])},', '              "triggers": [', trig,
                '              ]', '            }', '          },', f'          {line(follower)}', '        ]', '      }']))
        elif "children" in c:
            body = ",\n".join("          " + line(k) for k in c["children"])
            kids.append(f'      {{\n        "name": {line(c["name"])},\n        "children": [\n{body}\n        ]\n      }}')
        else:
            kids.append("      " + line(c))
    out.append(",\n".join(kids))
    out += ["    ]", "  }", "}"]
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("plans", nargs="*", type=pathlib.Path)
    ap.add_argument("--check", action="store_true", help="fail if a written level differs from its plan")
    ap.add_argument("--out", type=pathlib.Path, default=ROOT / "assets" / "levels")
    ap.add_argument("--schema", type=pathlib.Path, help="write the plans' JSON Schema here and exit")
    args = ap.parse_args()
    if args.schema:
        doc = {"$schema": "https://json-schema.org/draft/2020-12/schema", "title": "fistway level plan"}
        doc.update(json_schema(PLAN))
        args.schema.write_text(json.dumps(doc, indent=1) + "\n")
        return 0
    if not args.plans:
        ap.error("name at least one plan")
    bad = stale = 0
    for p in args.plans:
        # Every problem of a plan is said once, with the plan's file and where in it.
        try:
            plan = json.loads(p.read_text())
        except OSError as e:
            print(f"{p}: cannot read the plan ({e.strerror})", file=sys.stderr)
            bad += 1
            continue
        except ValueError as e:
            print(f"{p}: not valid JSON: {e}", file=sys.stderr)
            bad += 1
            continue
        problems = plan_problems(plan)
        for where, message in problems:
            print(f"{p}: {where + ': ' if where else ''}{message}", file=sys.stderr)
        if problems:
            bad += 1
            continue
        try:
            level = Level(plan)
            level.build()
            text = dump(level.document())
        except PlanError as e:
            print(f"{p}: {e}", file=sys.stderr)
            bad += 1
            continue
        target = args.out / f"{plan['name']}.json"
        if args.check:
            if not target.exists() or target.read_text() != text:
                print(f"{target}: out of date with {p}", file=sys.stderr)
                stale += 1
        else:
            # Written beside the level and renamed over it: a preview reading it never sees half.
            tmp = target.with_name(target.name + ".tmp")
            tmp.write_text(text)
            tmp.replace(target)
            print(f"wrote {target} ({len(level.rooms)} rooms, {level.group_count} groups)")
    return 1 if bad or stale else 0


if __name__ == "__main__":
    sys.exit(main())
