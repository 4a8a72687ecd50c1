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
            raise PlanError(f"room {index + 1}: at least 6 long and 4 wide")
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
                raise PlanError(f"{self.name}: two path points closer than 0.5 near {q}")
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
        for g in room.layout.get("groups", []):
            self.group_count += 1
            gid = f"group{self.group_count}"
            stop = float(g["at"])
            room.last_stop = stop if room.last_stop is None else max(room.last_stop, stop)
            if not 0.5 <= stop <= L - 1:
                raise PlanError(f"{self.name}: group {self.group_count} stops outside its room")
            members = []
            for e in g["enemies"]:
                ahead, side = float(e.get("ahead", 6)), float(e.get("side", 0))
                a = stop + ahead
                if a > L - 0.7 or abs(side) > W / 2 - 0.6:
                    raise PlanError(f"{self.name}: an enemy of group {self.group_count} stands outside the room")
                x, z = room.world(a, side)
                kind = e.get("kind", "UsuallyEnemy")
                component = e.get("component", "UsuallyEnemy")
                fields = {"timeAttack": e.get("timeAttack", 1.0)}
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
                    raise PlanError(f"{self.name}: room {i + 1} overlaps room {other.index + 1}")
            self.rooms.append(room)
            if i == 0:
                self.point(room.world(1.0, 0))
            else:
                self.point(room.entry)
            self.build_room(room, prev)
            self.build_props(room)
            self.build_placed(room)
            self.build_groups(room)
            last = i == len(self.plan["rooms"]) - 1
            if last:
                if room.exit != "end":
                    raise PlanError(f"{self.name}: the last room's exit is end")
                end = room.length - 1.6
                # After the last fight the view turns back along the path, so the level ends
                # facing the window in the far wall, not wherever the last punch aimed.
                if room.last_stop is not None and end - room.last_stop > 2:
                    turn = room.last_stop + 0.35 * (end - room.last_stop)
                    self.trigger(self.point(room.world(turn, 0)), "StopLook")
                self.trigger(self.point(room.world(end, 0)), "Finish")
            else:
                if room.exit == "end":
                    raise PlanError(f"{self.name}: only the last room ends the level")
                out, heading, info = room.exit_point()
                if info[0] == "side":
                    self.point(room.world(info[2], 0))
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
    ap.add_argument("plans", nargs="+", type=pathlib.Path)
    ap.add_argument("--check", action="store_true", help="fail if a written level differs from its plan")
    ap.add_argument("--out", type=pathlib.Path, default=ROOT / "assets" / "levels")
    args = ap.parse_args()
    stale = 0
    for p in args.plans:
        try:
            plan = json.loads(p.read_text())
            level = Level(plan)
            level.build()
            text = dump(level.document())
        except (PlanError, KeyError, ValueError) as e:
            print(f"{p}: {e}", file=sys.stderr)
            return 1
        target = args.out / f"{plan['name']}.json"
        if args.check:
            if not target.exists() or target.read_text() != text:
                print(f"{target}: out of date with {p}", file=sys.stderr)
                stale += 1
        else:
            target.write_text(text)
            print(f"wrote {target} ({len(level.rooms)} rooms, {level.group_count} groups)")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
