#!/usr/bin/env python3
"""Writes samples/sample-building.json: a small three-storey house.

Group addresses: 1 lighting, 2 blinds, 3 heating (one middle group per floor),
4 central functions. Ids follow the address so a listing reads easily:
main group 100 + main, middle group 1000 + 10 * main + middle,
sub group 10000 * main + 1000 * middle + sub.

Devices of one product share their parameter definitions and communication
objects. A channel parameter selects which objects the channel offers
(0 = channel off); a device has device objects only for the objects its
current parameter values switch on.

    scripts/make-sample.py [OUTPUT]      (default: samples/sample-building.json)
    scripts/make-sample.py --large OUTPUT
        a large project for benchmarks: every group address of all 16 main
        groups (32768) and 256 switch actuators with 64 links each
"""
import argparse
import json
import os

FLOORS = ["Ground floor", "First floor", "Second floor"]
ROOMS = [
    ["Entrance hall", "Kitchen", "Living room", "Dining room", "Guest WC", "Office", "Corridor", "Terrace"],
    ["Landing", "Master bedroom", "Bathroom", "Child's room 1", "Child's room 2", "Dressing room", "Study", "Balcony"],
    ["Upper landing", "Guest room", "Shower room", "Hobby room", "Storage", "Library", "Gallery", "Loft"],
]
# Rooms with windows: blinds (indexes into ROOMS of the floor).
BLIND_ROOMS = [1, 2, 3, 5, 6, 7]
LIGHT_FUNCTIONS = ["on/off", "status", "dimming", "brightness", "brightness status"]
BLIND_FUNCTIONS = ["up/down", "stop", "position", "position status", "slat position"]
HEATING_FUNCTIONS = ["setpoint", "actual temperature", "control value", "operating mode", "valve status"]
CENTRAL = [
    "All lights off", "All blinds up", "All blinds down", "Wind alarm", "Rain alarm",
    "Day/night", "Presence building", "Outside temperature", "Brightness east",
    "Brightness south", "Brightness west", "Frost protection",
]
CHANNELS = "ABCDEFGH"


def sub_id(main, middle, sub):
    return 10000 * main + 1000 * middle + sub


def build_groups():
    groups = []

    def floor_middles(main, rooms_of_floor, functions):
        middles = []
        for middle, floor in enumerate(FLOORS):
            subs = []
            for slot, room in rooms_of_floor(middle):
                for index, function in enumerate(functions):
                    number = slot * 10 + index + 1
                    subs.append({"number": number, "name": f"{room} {function}",
                                 "id": sub_id(main, middle, number)})
            middles.append({"number": middle, "name": floor, "id": 1000 + 10 * main + middle, "subs": subs})
        return middles

    groups.append({"number": 1, "name": "Lighting", "id": 101,
                   "middles": floor_middles(1, lambda f: enumerate(ROOMS[f]), LIGHT_FUNCTIONS)})
    groups.append({"number": 2, "name": "Blinds", "id": 102,
                   "middles": floor_middles(2, lambda f: [(i, ROOMS[f][i]) for i in BLIND_ROOMS], BLIND_FUNCTIONS)})
    groups.append({"number": 3, "name": "Heating", "id": 103,
                   "middles": floor_middles(3, lambda f: enumerate(ROOMS[f]), HEATING_FUNCTIONS)})
    central = [{"number": n + 1, "name": name, "id": sub_id(4, 0, n + 1)} for n, name in enumerate(CENTRAL)]
    groups.append({"number": 4, "name": "Central functions", "id": 104,
                   "middles": [{"number": 0, "name": "Building", "id": 1040, "subs": central}]})
    return groups


def light(floor, room, function):
    return sub_id(1, floor, room * 10 + LIGHT_FUNCTIONS.index(function) + 1)


def blind(floor, room, function):
    return sub_id(2, floor, room * 10 + BLIND_FUNCTIONS.index(function) + 1)


def heating(floor, room, function):
    return sub_id(3, floor, room * 10 + HEATING_FUNCTIONS.index(function) + 1)


def central(name):
    return sub_id(4, 0, CENTRAL.index(name) + 1)


class Catalogue:
    """Parameter definitions and communication objects of the products."""

    def __init__(self):
        self.parameters = []
        self.comm_objects = []
        self.products = {}

    def product(self, key, product_id, params):
        """params: list of (name, {value: [(object name, number)]})."""
        defs = []
        for index, (name, by_value) in enumerate(params):
            parameter_id = product_id * 100 + index + 1
            comm_key = product_id * 100 + index + 1
            self.parameters.append({"id": parameter_id, "number": index + 1, "name": name,
                                    "commObjectKey": comm_key})
            objects = {}
            for value, entries in sorted(by_value.items()):
                for offset, (object_name, number) in enumerate(entries):
                    comm_id = product_id * 10000 + (index + 1) * 100 + value * 10 + offset
                    self.comm_objects.append({"id": comm_id, "key": comm_key, "parameterValue": value,
                                              "number": number, "name": object_name})
                    objects[(value, object_name)] = (comm_id, number)
            defs.append({"id": parameter_id, "name": name, "objects": objects})
        self.products[key] = defs


def make_catalogue():
    cat = Catalogue()
    cat.product("switch8", 1, [
        (f"Channel {c}: function", {1: [(f"Channel {c}: switch", 2 * i)],
                                    2: [(f"Channel {c}: switch", 2 * i), (f"Channel {c}: status", 2 * i + 1)]})
        for i, c in enumerate(CHANNELS)])
    cat.product("dimmer4", 2, [
        (f"Dimmer {c}: function", {1: [(f"Dimmer {c}: switch", 5 * i), (f"Dimmer {c}: dimming", 5 * i + 1),
                                       (f"Dimmer {c}: brightness", 5 * i + 2)],
                                   2: [(f"Dimmer {c}: switch", 5 * i), (f"Dimmer {c}: dimming", 5 * i + 1),
                                       (f"Dimmer {c}: brightness", 5 * i + 2), (f"Dimmer {c}: status", 5 * i + 3),
                                       (f"Dimmer {c}: brightness status", 5 * i + 4)]})
        for i, c in enumerate(CHANNELS[:4])])
    cat.product("blind4", 3, [
        (f"Blind {c}: mode", {1: [(f"Blind {c}: up/down", 5 * i), (f"Blind {c}: stop", 5 * i + 1),
                                  (f"Blind {c}: position", 5 * i + 2), (f"Blind {c}: position status", 5 * i + 3),
                                  (f"Blind {c}: slat position", 5 * i + 4)],
                              2: [(f"Blind {c}: up/down", 5 * i), (f"Blind {c}: stop", 5 * i + 1)]})
        for i, c in enumerate(CHANNELS[:4])] + [
        ("Wind alarm", {1: [("Wind alarm", 20)]})])
    cat.product("heating6", 4, [
        (f"Valve {c}: control", {1: [(f"Valve {c}: switching control value", 2 * i)],
                                 2: [(f"Valve {c}: continuous control value", 2 * i),
                                     (f"Valve {c}: valve status", 2 * i + 1)]})
        for i, c in enumerate(CHANNELS[:6])] + [
        ("Frost protection", {1: [("Frost protection", 12)]})])
    cat.product("button4", 5, [
        (f"Rocker {c}: function", {1: [(f"Rocker {c}: switch", 3 * i)],
                                   2: [(f"Rocker {c}: switch", 3 * i), (f"Rocker {c}: dimming", 3 * i + 1)],
                                   3: [(f"Rocker {c}: up/down", 3 * i), (f"Rocker {c}: stop", 3 * i + 1)]})
        for i, c in enumerate(CHANNELS[:4])] + [
        ("Status LED", {1: [("Status LED", 12)]})])
    cat.product("thermostat", 6, [
        ("Temperature control", {1: [("Actual temperature", 0), ("Setpoint", 1), ("Control value", 2)],
                                 2: [("Actual temperature", 0), ("Setpoint", 1), ("Control value", 2),
                                     ("Operating mode", 3)]}),
        ("Humidity sensor", {1: [("Relative humidity", 4)]}),
    ])
    cat.product("presence", 7, [
        ("Lighting output", {1: [("Presence: switch", 0)], 2: [("Presence: switch", 0), ("Presence: brightness", 1)]}),
        ("HVAC output", {1: [("Presence: HVAC", 2)]}),
    ])
    return cat


class DeviceBuilder:
    def __init__(self, cat, device_id, name, product, values):
        self.defs = cat.products[product]
        self.device = {"id": device_id, "name": name, "parameters": [], "objects": []}
        self.values = values
        for index, definition in enumerate(self.defs):
            self.device["parameters"].append({"id": device_id * 100 + index + 1, "parameter": definition["id"],
                                              "value": values[index], "text": ""})

    def link(self, parameter_index, object_name, subgroups):
        """Adds the device object of object_name with links: the first one sends (flag 1)."""
        value = self.values[parameter_index]
        comm_id, number = self.defs[parameter_index]["objects"][(value, object_name)]
        links = [{"subgroup": sg, "flag": 1 if n == 0 else 0} for n, sg in enumerate(subgroups)]
        self.device["objects"].append({"id": self.device["id"] * 1000 + len(self.device["objects"]) + 1,
                                       "commObject": comm_id, "number": number, "flag": 1, "links": links})

    def objects_of(self, parameter_index):
        value = self.values[parameter_index]
        return [name for (v, name) in self.defs[parameter_index]["objects"] if v == value]


def switch_actuator(cat, device_id, name, floor, rooms, values):
    dev = DeviceBuilder(cat, device_id, name, "switch8", values)
    for i, room in enumerate(rooms):
        if room is None or values[i] == 0:
            continue
        c = CHANNELS[i]
        dev.link(i, f"Channel {c}: switch", [light(floor, room, "on/off"), central("All lights off")])
        if values[i] == 2:
            dev.link(i, f"Channel {c}: status", [light(floor, room, "status")])
    return dev.device


def dimming_actuator(cat, device_id, name, floor, rooms, values):
    dev = DeviceBuilder(cat, device_id, name, "dimmer4", values)
    for i, room in enumerate(rooms):
        if values[i] == 0:
            continue
        c = CHANNELS[i]
        dev.link(i, f"Dimmer {c}: switch", [light(floor, room, "on/off"), central("All lights off")])
        dev.link(i, f"Dimmer {c}: dimming", [light(floor, room, "dimming")])
        dev.link(i, f"Dimmer {c}: brightness", [light(floor, room, "brightness")])
        if values[i] == 2:
            dev.link(i, f"Dimmer {c}: status", [light(floor, room, "status")])
            dev.link(i, f"Dimmer {c}: brightness status", [light(floor, room, "brightness status")])
    return dev.device


def blind_actuator(cat, device_id, name, floor, rooms, values):
    dev = DeviceBuilder(cat, device_id, name, "blind4", values)
    for i, room in enumerate(rooms):
        if values[i] == 0:
            continue
        c = CHANNELS[i]
        dev.link(i, f"Blind {c}: up/down", [blind(floor, room, "up/down"),
                                             central("All blinds up"), central("All blinds down")])
        dev.link(i, f"Blind {c}: stop", [blind(floor, room, "stop")])
        if values[i] == 1:
            dev.link(i, f"Blind {c}: position", [blind(floor, room, "position")])
            dev.link(i, f"Blind {c}: position status", [blind(floor, room, "position status")])
            dev.link(i, f"Blind {c}: slat position", [blind(floor, room, "slat position")])
    if values[4] == 1:
        dev.link(4, "Wind alarm", [central("Wind alarm")])
    return dev.device


def heating_actuator(cat, device_id, name, floor, rooms, values):
    dev = DeviceBuilder(cat, device_id, name, "heating6", values)
    for i, room in enumerate(rooms):
        if values[i] == 0:
            continue
        c = CHANNELS[i]
        if values[i] == 1:
            dev.link(i, f"Valve {c}: switching control value", [heating(floor, room, "control value")])
        else:
            dev.link(i, f"Valve {c}: continuous control value", [heating(floor, room, "control value")])
            dev.link(i, f"Valve {c}: valve status", [heating(floor, room, "valve status")])
    if values[6] == 1:
        dev.link(6, "Frost protection", [central("Frost protection")])
    return dev.device


def build_large():
    groups = []
    for main in range(16):
        middles = []
        for middle in range(8):
            subs = [{"number": sub, "name": f"Address {main}/{middle}/{sub}", "id": 100000 * (main + 1) + 1000 * middle + sub}
                    for sub in range(256)]
            middles.append({"number": middle, "name": f"Middle {main}/{middle}", "id": 1000 + 10 * main + middle,
                            "subs": subs})
        groups.append({"number": main, "name": f"Main {main}", "id": 100 + main, "middles": middles})
    cat = make_catalogue()
    devices = []
    for device_id in range(1, 257):
        dev = DeviceBuilder(cat, device_id, f"Switch actuator {device_id}", "switch8", [2] * 8)
        for i, c in enumerate(CHANNELS):
            first = (device_id * 64 + i * 8) % 32768
            address = [100000 * (a // 2048 + 1) + 1000 * ((a // 256) % 8) + a % 256
                       for a in range(first, first + 8)]
            dev.link(i, f"Channel {c}: switch", address[:4])
            dev.link(i, f"Channel {c}: status", address[4:])
        devices.append(dev.device)
    return {
        "format": "varnok-project",
        "version": 1,
        "project": {"id": 1, "name": "Large Building"},
        "groups": groups,
        "parameters": sorted(cat.parameters, key=lambda p: p["id"]),
        "commObjects": sorted(cat.comm_objects, key=lambda o: o["id"]),
        "devices": devices,
    }


def parse_arguments():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog="Example: scripts/make-sample.py --large /tmp/large.json")
    parser.add_argument("output", nargs="?", metavar="OUTPUT",
                        help="the file to write (default: samples/sample-building.json)")
    parser.add_argument("--large", action="store_true",
                        help="write the large benchmark project instead: every group address of all "
                             "16 main groups (32768) and 256 switch actuators with 64 links each; "
                             "OUTPUT is then required")
    arguments = parser.parse_args()
    if arguments.large and arguments.output is None:
        parser.error("--large needs OUTPUT")
    return arguments


def main():
    arguments = parse_arguments()
    if arguments.large:
        with open(arguments.output, "w", encoding="utf-8") as out:
            json.dump(build_large(), out)
            out.write("\n")
        return
    output = arguments.output or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "samples", "sample-building.json")
    cat = make_catalogue()
    devices = []
    # Ground floor: entrance hall, kitchen, living room, dining room, guest WC, office, corridor, terrace.
    devices.append(switch_actuator(cat, 1, "1.1.1 Switch actuator 8-fold, ground floor", 0,
                                   [0, 1, None, None, 4, 5, 6, 7], [2, 1, 0, 0, 1, 2, 1, 2]))
    devices.append(dimming_actuator(cat, 2, "1.1.2 Dimming actuator 4-fold, ground floor", 0,
                                    [2, 3, None, None], [2, 1, 0, 0]))
    devices.append(blind_actuator(cat, 3, "1.1.3 Blind actuator 4-fold, ground floor", 0,
                                  [1, 2, 3, 5], [1, 1, 2, 1, 1]))
    devices.append(heating_actuator(cat, 4, "1.1.4 Heating actuator 6-fold, ground floor", 0,
                                    [1, 2, 3, 5, 0, 4], [2, 2, 2, 1, 1, 1, 1]))
    # Push button in the entrance hall: rocker A hall light, B living room dimmer, C kitchen blind.
    button = DeviceBuilder(cat, 5, "1.1.5 Push button 4-fold, entrance hall", "button4", [1, 2, 3, 0, 1])
    button.link(0, "Rocker A: switch", [light(0, 0, "on/off"), light(0, 0, "status")])
    button.link(1, "Rocker B: switch", [light(0, 2, "on/off"), light(0, 2, "status")])
    button.link(1, "Rocker B: dimming", [light(0, 2, "dimming")])
    button.link(2, "Rocker C: up/down", [blind(0, 1, "up/down")])
    button.link(2, "Rocker C: stop", [blind(0, 1, "stop")])
    button.link(4, "Status LED", [central("Presence building")])
    devices.append(button.device)
    # Room thermostat in the living room, humidity sensor off.
    thermostat = DeviceBuilder(cat, 6, "1.1.6 Room thermostat, living room", "thermostat", [2, 0])
    thermostat.link(0, "Actual temperature", [heating(0, 2, "actual temperature")])
    thermostat.link(0, "Setpoint", [heating(0, 2, "setpoint")])
    thermostat.link(0, "Control value", [heating(0, 2, "control value")])
    thermostat.link(0, "Operating mode", [heating(0, 2, "operating mode"), central("Frost protection")])
    devices.append(thermostat.device)
    # First floor.
    devices.append(switch_actuator(cat, 7, "1.2.1 Switch actuator 8-fold, first floor", 1,
                                   [0, 1, 2, 3, 4, 5, 6, 7], [1, 2, 2, 1, 1, 0, 2, 1]))
    devices.append(blind_actuator(cat, 8, "1.2.2 Blind actuator 4-fold, first floor", 1,
                                  [1, 3, 6, 7], [1, 1, 1, 2, 1]))
    devices.append(heating_actuator(cat, 9, "1.2.3 Heating actuator 6-fold, first floor", 1,
                                    [1, 2, 3, 4, 6, 5], [2, 2, 1, 1, 2, 0, 1]))
    button2 = DeviceBuilder(cat, 10, "1.2.4 Push button 4-fold, master bedroom", "button4", [2, 3, 1, 1, 0])
    button2.link(0, "Rocker A: switch", [light(1, 1, "on/off"), light(1, 1, "status")])
    button2.link(0, "Rocker A: dimming", [light(1, 1, "dimming")])
    button2.link(1, "Rocker B: up/down", [blind(1, 1, "up/down")])
    button2.link(1, "Rocker B: stop", [blind(1, 1, "stop")])
    button2.link(2, "Rocker C: switch", [light(1, 0, "on/off")])
    button2.link(3, "Rocker D: switch", [central("All lights off")])
    devices.append(button2.device)
    # Second floor.
    devices.append(switch_actuator(cat, 11, "1.3.1 Switch actuator 8-fold, second floor", 2,
                                   [0, 1, 2, 3, 4, 5, 6, 7], [1, 1, 2, 1, 1, 1, 2, 0]))
    presence = DeviceBuilder(cat, 12, "1.3.2 Presence detector, upper landing", "presence", [2, 1])
    presence.link(0, "Presence: switch", [light(2, 0, "on/off"), central("Presence building")])
    presence.link(0, "Presence: brightness", [central("Brightness south")])
    presence.link(1, "Presence: HVAC", [heating(2, 0, "operating mode")])
    devices.append(presence.device)

    project = {
        "format": "varnok-project",
        "version": 1,
        "project": {"id": 1, "name": "Sample Building"},
        "groups": build_groups(),
        "parameters": sorted(cat.parameters, key=lambda p: p["id"]),
        "commObjects": sorted(cat.comm_objects, key=lambda o: o["id"]),
        "devices": devices,
    }
    with open(output, "w", encoding="utf-8") as out:
        json.dump(project, out, indent=1, ensure_ascii=False)
        out.write("\n")


if __name__ == "__main__":
    main()
