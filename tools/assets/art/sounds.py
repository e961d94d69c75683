"""Short synthesised effects, encoded to MP3 without tags."""
import math

from common import tone, concat, overlay, write_mp3


def tap():
    return tone(lambda t: 900 - 2500 * t, 0.07, "tri", 0.7, 0.002, 0.04)


def point():
    return concat(tone(lambda t: 880, 0.07, "square", 0.35, 0.002, 0.02),
                  tone(lambda t: 1320, 0.12, "square", 0.35, 0.002, 0.08))


def die1():
    return overlay(tone(lambda t: 300 - 500 * t, 0.35, "square", 0.4, 0.003, 0.15),
                   tone(lambda t: 0, 0.2, "noise", 0.25, 0.001, 0.15, seed=3))


def die2():
    return concat(tone(lambda t: 520, 0.12, "tri", 0.6, 0.003, 0.03),
                  tone(lambda t: 390, 0.12, "tri", 0.6, 0.003, 0.03),
                  tone(lambda t: 260, 0.25, "tri", 0.6, 0.003, 0.15))


def new_high():
    notes = [523.25, 659.25, 783.99, 1046.5]
    parts = [tone(lambda t, f=f: f, 0.1, "square", 0.35, 0.002, 0.03) for f in notes[:-1]]
    parts.append(tone(lambda t: 1046.5 * (1 + 0.01 * math.sin(2 * math.pi * 6 * t)), 0.35, "square", 0.35, 0.002, 0.2))
    return concat(*parts)


def crash():
    return overlay(tone(lambda t: 0, 0.45, "noise", 0.6, 0.001, 0.4, seed=7),
                   tone(lambda t: 120 - 80 * t, 0.4, "sine", 0.6, 0.001, 0.3))


def flap():
    return tone(lambda t: 300 + 1200 * t, 0.09, "noise", 0.35, 0.005, 0.06, seed=11)


def fall():
    return tone(lambda t: 800 * math.exp(-3 * t), 0.6, "sine", 0.6, 0.005, 0.2)


def start():
    return concat(tone(lambda t: 440, 0.12, "tri", 0.5, 0.003, 0.03),
                  tone(lambda t: 440, 0.12, "tri", 0.0, 0.003, 0.03),
                  tone(lambda t: 880, 0.25, "tri", 0.5, 0.003, 0.15))


def generate(out):
    for name, fn in (("tap_1.mp3", tap), ("point.mp3", point), ("die1.mp3", die1), ("die2.mp3", die2),
                     ("NewHigh.mp3", new_high), ("crash.mp3", crash), ("flapSFX.mp3", flap),
                     ("fallSFX.mp3", fall), ("start.mp3", start)):
        write_mp3(out, name, fn())
