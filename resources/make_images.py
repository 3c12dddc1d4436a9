#!/usr/bin/env python3
"""Draws the program's pictures into resources/images/ with ImageMagick and
writes resources/px920.qrc.

Run by hand after changing a picture (ImageMagick's `convert` must be installed);
the generated files are committed and the build never runs this script.
"""

import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")

# Palette
INK = "#303840"
BLUE = "#2f6db5"
LBLUE = "#9cc3ee"
GREEN = "#2e9d3a"
RED = "#d03a2f"
YELLOW = "#f2c230"
DYELLOW = "#c8951c"
GREY = "#8a949e"
LGREY = "#dfe4e8"
WHITE = "#ffffff"
ORANGE = "#e8872a"
PURPLE = "#7b4fb0"
SCREEN = "#163a2a"
SGREEN = "#5df07a"


def st(fill, stroke="none", width=1.0):
    return f"fill {fill} stroke {stroke} stroke-width {width} "


def pts(points):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in points)


def wave(x0, x1, yc, amp, periods, steps=24):
    return [
        (x0 + (x1 - x0) * i / steps, yc - amp * math.sin(2 * math.pi * periods * i / steps))
        for i in range(steps + 1)
    ]


def square(x0, x1, yc, amp, periods):
    w = (x1 - x0) / (2 * periods)
    p, x, up = [(x0, yc + amp)], x0, False
    for _ in range(2 * periods):
        y = yc - amp if not up else yc + amp
        p += [(x, y), (x + w, y)]
        x += w
        up = not up
    return p


# --- shared parts ---------------------------------------------------------------


def badge_plus(cx=24, cy=24):
    return (st(GREEN, WHITE, 1) + f"circle {cx},{cy} {cx + 6.5},{cy} "
            + st(WHITE) + f"rectangle {cx - 4},{cy - 1.2} {cx + 4},{cy + 1.2} "
            + f"rectangle {cx - 1.2},{cy - 4} {cx + 1.2},{cy + 4} ")


def badge_minus(cx=24, cy=24):
    return (st(RED, WHITE, 1) + f"circle {cx},{cy} {cx + 6.5},{cy} "
            + st(WHITE) + f"rectangle {cx - 4},{cy - 1.3} {cx + 4},{cy + 1.3} ")


def badge_cross(cx=24, cy=24):
    return (st(RED, WHITE, 1) + f"circle {cx},{cy} {cx + 6.5},{cy} "
            + st("none", WHITE, 2.2) + f"line {cx - 3},{cy - 3} {cx + 3},{cy + 3} "
            + f"line {cx - 3},{cy + 3} {cx + 3},{cy - 3} ")


def badge_gear(cx=24, cy=24, r=5.5):
    return (f"push graphic-context stroke-dasharray 2.2,1.6 "
            + st("none", ORANGE, 3) + f"circle {cx},{cy} {cx + r},{cy} pop graphic-context "
            + st(ORANGE, INK, 0.8) + f"circle {cx},{cy} {cx + r - 1},{cy} "
            + st(WHITE, INK, 0.8) + f"circle {cx},{cy} {cx + 1.8},{cy} ")


def sheet(x0=6, y0=2, x1=24, y1=30, lines=True):
    f = 5
    s = (st(WHITE, INK, 1.2) + f"polygon {x0},{y0} {x1 - f},{y0} {x1},{y0 + f} {x1},{y1} {x0},{y1} "
         + st(LGREY, INK, 1) + f"polygon {x1 - f},{y0} {x1 - f},{y0 + f} {x1},{y0 + f} ")
    if lines:
        s += st("none", GREY, 1.4)
        for y in range(y0 + 9, y1 - 2, 4):
            s += f"line {x0 + 3},{y} {x1 - 3},{y} "
    return s


def window(x0, y0, x1, y1, bar=BLUE):
    return (st(WHITE, INK, 1) + f"rectangle {x0},{y0} {x1},{y1} "
            + st(bar, INK, 1) + f"rectangle {x0},{y0} {x1},{y0 + 4} ")


def cylinder(x0=4, x1=22, top=6, bottom=25, body=BLUE, cap=LBLUE):
    cx, rx, ry = (x0 + x1) / 2, (x1 - x0) / 2, 3.5
    return (st(body, INK, 1) + f"ellipse {cx},{bottom} {rx},{ry} 0,360 "
            + st(body) + f"rectangle {x0},{top} {x1},{bottom} "
            + st("none", INK, 1) + f"line {x0},{top} {x0},{bottom} line {x1},{top} {x1},{bottom} "
            + st("none", cap, 1) + f"ellipse {cx},{(top + bottom) / 2} {rx},{ry} 0,180 "
            + st(cap, INK, 1) + f"ellipse {cx},{top} {rx},{ry} 0,360 ")


def chip(x0=8, y0=8, x1=24, y1=24, body=INK, pins=GREY, label=""):
    s = st("none", pins, 2)
    n = 4
    for i in range(n):
        t = x0 + 2 + i * (x1 - x0 - 4) / (n - 1)
        s += f"line {t:.1f},{y0 - 4} {t:.1f},{y0} line {t:.1f},{y1} {t:.1f},{y1 + 4} "
        u = y0 + 2 + i * (y1 - y0 - 4) / (n - 1)
        s += f"line {x0 - 4},{u:.1f} {x0},{u:.1f} line {x1},{u:.1f} {x1 + 4},{u:.1f} "
    s += st(body, "#101418", 1) + f"roundrectangle {x0},{y0} {x1},{y1} 2,2 "
    s += st(GREY) + f"circle {x0 + 3},{y0 + 3} {x0 + 4.3},{y0 + 3} "
    return s + label


def radio(x0=8, dx=0):
    x1 = x0 + 15
    return (st(INK, "#101418", 1) + f"rectangle {x1 - 5 + dx},1 {x1 - 2 + dx},10 "
            + st("#4a545e", "#101418", 1.2) + f"roundrectangle {x0 + dx},9 {x1 + dx},30 3,3 "
            + st(SGREEN, "#101418", 0.8) + f"rectangle {x0 + 3 + dx},12 {x1 - 3 + dx},17 "
            + st("none", LGREY, 1.3)
            + "".join(f"line {x0 + 3 + dx},{y} {x1 - 3 + dx},{y} " for y in (21, 24, 27)))


def text(x, y, size, s, fill=WHITE):
    return f"font DejaVu-Sans-Bold font-size {size} " + st(fill) + f"text {x},{y} '{s}' "


def arrow_right(x0, x1, y, color, head=5, width=3.5):
    return (st("none", color, width) + f"line {x0},{y} {x1 - head},{y} "
            + st(color) + f"polygon {x1 - head},{y - head} {x1},{y} {x1 - head},{y + head} ")


def arrow_left(x0, x1, y, color, head=5, width=3.5):
    return (st("none", color, width) + f"line {x0 + head},{y} {x1},{y} "
            + st(color) + f"polygon {x0 + head},{y - head} {x0},{y} {x0 + head},{y + head} ")


def arrow_down(x, y0, y1, color, head=5, width=3.5):
    return (st("none", color, width) + f"line {x},{y0} {x},{y1 - head} "
            + st(color) + f"polygon {x - head},{y1 - head} {x},{y1} {x + head},{y1 - head} ")


# --- the pictures ------------------------------------------------------------------

ICONS = {
    # file
    "page": sheet(lines=False) + st(YELLOW, DYELLOW, 0.8) + "polygon 9,9 11,13 15,13 12,16 13,20 9,17 5,20 6,16 3,13 7,13 ",
    "open": (st(DYELLOW, INK, 1) + "polygon 2,7 11,7 13,10 27,10 27,27 2,27 "
             + st(YELLOW, INK, 1) + "polygon 7,14 31,14 26,27 2,27 "),
    "save": (st(BLUE, INK, 1.2) + "roundrectangle 3,3 29,29 2,2 "
             + st(LGREY, INK, 1) + "rectangle 9,3 23,12 " + st(INK) + "rectangle 18,5 21,10 "
             + st(WHITE, INK, 1) + "rectangle 7,17 25,29 "
             + st("none", GREY, 1.2) + "line 10,21 22,21 line 10,25 22,25 "),
    "save_as": (st(BLUE, INK, 1.2) + "roundrectangle 2,2 22,22 2,2 "
                + st(LGREY, INK, 1) + "rectangle 7,2 17,9 " + st(INK) + "rectangle 13,3 15,8 "
                + st(WHITE, INK, 1) + "rectangle 5,13 19,22 "
                + st(ORANGE, INK, 1) + "polygon 27,11 31,15 19,27 15,23 "
                + st(LGREY, INK, 1) + "polygon 15,23 19,27 13,29 "),
    # tasks
    "connect": (st("none", INK, 2.5) + "line 0,16 5,16 line 27,16 32,16 "
                + st(GREY, INK, 1) + "roundrectangle 4,10 14,22 2,2 "
                + st("none", "#c9a227", 2.2) + "line 14,13 20,13 line 14,19 20,19 "
                + st(BLUE, INK, 1) + "roundrectangle 19,8 28,24 2,2 "
                + st(INK) + "rectangle 19,12 21,14 rectangle 19,18 21,20 "),
    "db_read": cylinder() + arrow_right(14, 31, 22, GREEN, 6, 4),
    "db_save": cylinder() + arrow_down(24, 1, 19, RED, 6, 4),
    "db_serv": cylinder() + badge_gear(),
    "db_task": (cylinder() + st(WHITE, INK, 1) + "rectangle 17,14 30,30 "
                + st("none", GREEN, 2) + "polyline 19,19 21,21 24,17 polyline 19,26 21,28 24,24 "
                + st("none", GREY, 1.2) + "line 25,20 28,20 line 25,27 28,27 "),
    "reset_dev": (st("none", RED, 3.5) + "path 'M 9.5,8.5 A 10,10 0 1,0 22.5,8.5' "
                  + st(RED) + "polygon 18,3 27,6 20,13 "
                  + st("none", INK, 3) + "line 16,3 16,15 "),
    # panels
    "dev_del": chip(6, 6, 20, 20) + badge_minus(),
    "dev_add": chip(6, 6, 20, 20) + badge_plus(),
    "log_del": sheet(3, 2, 21, 28) + badge_minus(),
    "log_add": sheet(3, 2, 21, 28) + badge_plus(),
    # windows
    "win_cascade": window(2, 2, 20, 16) + window(7, 8, 25, 22) + window(12, 14, 30, 28),
    "win_tile": window(2, 3, 15, 15) + window(17, 3, 30, 15) + window(2, 17, 15, 29) + window(17, 17, 30, 29),
    "win_closeAct": window(2, 4, 26, 24) + badge_cross(),
    "win_closeAll": window(2, 2, 21, 16) + window(6, 8, 26, 24) + badge_cross(),
    "info": (st(BLUE, "#1d4d85", 1.2) + "circle 16,16 16,2 "
             + st(WHITE) + "circle 16,9 16,6.6 roundrectangle 13.5,13 18.5,26 1,1 "),
    # network
    "net": (st("none", INK, 2) + "line 16,7 6,25 line 16,7 26,25 line 6,25 26,25 "
            + st(BLUE, INK, 1) + "circle 16,7 16,2 circle 6,25 6,20.5 circle 26,25 26,20.5 "),
    "arp": (st(LGREY, INK, 1) + "roundrectangle 1,9 31,23 3,3 " + text(3, 21, 11, "ARP", INK)
            + arrow_right(6, 28, 4, GREEN, 3, 2) + arrow_left(4, 26, 28, BLUE, 3, 2)),
    "server_connect": (st(LGREY, INK, 1.2) + "roundrectangle 5,2 19,30 2,2 "
                       + st("none", GREY, 2) + "line 8,8 16,8 line 8,12 16,12 line 8,16 16,16 "
                       + st(GREEN) + "circle 12,24 12,22.5 "
                       + st(YELLOW, INK, 1) + "polygon 17,19 27,19 31,23 27,27 17,27 "
                       + st(INK) + "circle 28,23 28,22.2 "),
    "net_channel": (st(LGREY, GREY, 1) + "roundrectangle 1,6 31,26 4,4 "
                    + arrow_right(4, 28, 12, GREEN, 4, 3) + arrow_left(4, 28, 20, BLUE, 4, 3)),
    "mux": (st("none", INK, 2) + "line 2,6 12,14 line 2,16 12,16 line 2,26 12,18 line 22,16 30,16 "
            + st(BLUE, INK, 1) + "roundrectangle 11,10 22,22 2,2 "
            + st(GREEN) + "circle 2.5,6 2.5,4 circle 2.5,16 2.5,14 circle 2.5,26 2.5,24 circle 29.5,16 29.5,14 "),
    "user_add": (st(LBLUE, INK, 1.2) + "circle 12,9 12,3 "
                 + "path 'M 2,29 C 2,17 22,17 22,29 Z' " + badge_plus()),
    "phy": (st(LGREY, INK, 1.2) + "rectangle 3,4 29,28 "
            + st(INK) + "polygon 7,9 25,9 25,20 21,20 21,24 11,24 11,20 7,20 "
            + st("none", "#d8b23a", 1.4) + "".join(f"line {x},10 {x},14 " for x in range(9, 24, 2))),
    "link": (st("none", INK, 5.5) + "roundrectangle 2,10 18,22 6,6 roundrectangle 14,10 30,22 6,6 "
             + st("none", LGREY, 3) + "roundrectangle 2,10 18,22 6,6 roundrectangle 14,10 30,22 6,6 "),
    # radio and audio
    "radio": radio(),
    "radio_port": radio(3) + badge_gear(),
    "transmit": (st(GREY, INK, 1) + "polygon 3,12 9,12 17,5 17,27 9,20 3,20 "
                 + st("none", BLUE, 2) + "path 'M 21,11 A 7,7 0 0,1 21,21' "
                 + "path 'M 24,7 A 12,12 0 0,1 24,25' "),
    "mic": (st(GREY, INK, 1.2) + "roundrectangle 11,2 21,19 5,5 "
            + st("none", LGREY, 1) + "line 12,7 20,7 line 12,10 20,10 line 12,13 20,13 "
            + st("none", INK, 2) + "path 'M 7,14 A 9,9 0 0,0 25,14' line 16,23 16,28 line 10,29 22,29 "),
    "encoder": (st(LGREY, PURPLE, 1.5) + "roundrectangle 1,5 31,27 3,3 "
                + st("none", BLUE, 2) + "polyline " + pts(wave(3, 13, 16, 5, 1)) + " "
                + st(PURPLE) + "polygon 14,12 18,16 14,20 "
                + st("none", GREEN, 2) + "polyline " + pts(square(19, 29, 16, 5, 2)) + " "),
    "decoder": (st(LGREY, PURPLE, 1.5) + "roundrectangle 1,5 31,27 3,3 "
                + st("none", GREEN, 2) + "polyline " + pts(square(3, 13, 16, 5, 2)) + " "
                + st(PURPLE) + "polygon 14,12 18,16 14,20 "
                + st("none", BLUE, 2) + "polyline " + pts(wave(19, 29, 16, 5, 1)) + " "),
    "decoder_ch": (st(WHITE, PURPLE, 1.5) + "roundrectangle 3,8 29,24 3,3 "
                   + st("none", BLUE, 2.2) + "polyline " + pts(wave(5, 27, 16, 5, 1.5)) + " "),
    "codec": chip(7, 7, 25, 25, body=PURPLE, label=st("none", SGREEN, 1.8)
                  + "polyline " + pts(wave(9, 23, 16, 4, 1)) + " "),
    "recorder_ctrl": (st(INK, "#101418", 1) + "roundrectangle 1,6 31,26 3,3 "
                      + st(LGREY, INK, 1) + "rectangle 6,10 26,19 "
                      + st(WHITE, INK, 1) + "circle 11,14.5 11,11.5 circle 21,14.5 21,11.5 "
                      + st(RED) + "circle 16,23 16,21 "),
    "recoder": (st(RED, "#8c1f18", 1) + "circle 10,16 10,8 "
                + st("none", BLUE, 2) + "polyline " + pts(wave(18, 31, 16, 6, 1.5)) + " "),
    # statistics and monitoring
    "report": (st("none", INK, 1.5) + "polyline 3,3 3,29 30,29 "
               + st(BLUE, INK, 1) + "rectangle 7,17 12,28 "
               + st(GREEN, INK, 1) + "rectangle 15,8 20,28 "
               + st(ORANGE, INK, 1) + "rectangle 23,13 28,28 "),
    "monitor": (st(LGREY, INK, 1.2) + "roundrectangle 1,4 31,28 2,2 "
                + st(SCREEN, INK, 1) + "rectangle 4,7 22,25 "
                + st("none", SGREEN, 1.6) + "polyline " + pts(wave(5, 21, 16, 6, 1.5)) + " "
                + st(GREY, INK, 1) + "circle 27,11 27,9 circle 27,19 27,17 "),
    "channel": (st(WHITE, INK, 1) + "rectangle 2,6 30,26 "
                + st("none", LGREY, 1) + "line 2,16 30,16 line 16,6 16,26 "
                + st("none", BLUE, 2.4) + "polyline " + pts(wave(3, 29, 16, 7, 2, 32)) + " "),
    "trace": (sheet(3, 2, 21, 28) + st("#bfe0ff", INK, 2) + "circle 21,20 21,14 "
              + st("none", INK, 3.5) + "line 25,24 30,29 "),
}


def draw(name, mvg, size=32):
    path = os.path.join(OUT, name + ".png")
    subprocess.run(["convert", "-size", f"{size}x{size}", "xc:none", "-draw", mvg, "-strip",
                    "-define", "png:exclude-chunks=date,time", path], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, mvg in ICONS.items():
        draw(name, mvg)

    # Window icon: one ICO with the usual sizes.
    big = os.path.join(OUT, "chip48.png")
    subprocess.run(["convert", "-size", "32x32", "xc:none", "-draw",
                    chip(6, 6, 26, 26, body=GREEN, label=text(10, 22, 14, "R", WHITE)),
                    "-resize", "48x48", "-strip", big], check=True)
    subprocess.run(["convert", big, "-define", "icon:auto-resize=48,32,16",
                    os.path.join(OUT, "chip.ico")], check=True)
    os.remove(big)

    # About picture: 128 x 58.
    logo = ("font DejaVu-Sans-Bold font-size 24 " + st(WHITE) + "text 12,31 'ORVANE' "
            + st("none", YELLOW, 2.5) + "polyline " + pts(wave(12, 116, 42, 4, 3, 60)) + " "
            + "font DejaVu-Sans font-size 9 " + st(LBLUE) + "text 12,54 'R-740  PX-920' ")
    subprocess.run(["convert", "-size", "128x58", "gradient:#163a6a-#2f6db5", "-draw", logo,
                    "-strip", "-quality", "92", os.path.join(OUT, "orvane.jpg")], check=True)

    # The resource file lists every picture under ":/images/".
    files = "".join(f"    <file>images/{n}</file>\n" for n in sorted(os.listdir(OUT)))
    with open(os.path.join(HERE, "px920.qrc"), "w") as qrc:
        qrc.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/">\n'
                  + files + "</qresource>\n</RCC>\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
