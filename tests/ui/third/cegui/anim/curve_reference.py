#!/usr/bin/env python3
"""Reference values of the 42 easing curves at t = 0, 0.25, 0.5, 0.75 and 1.

An evaluation in double precision written straight from the curve formulas, kept apart from
the toolkit's code; its output is pasted into CurveFunctionsTest.cpp as literals. The toolkit
evaluates most curves in single precision: the two agree to well within 1e-5.
"""
import math

TAU = 6.283185
BACK = 1.70158
BACK_IO = 2.5949094


def quad_in_out(t):
    u = 2 * t
    return 0.5 * u * u if u < 1 else -0.5 * ((u - 1) * (u - 3) - 1)


def cubic_in_out(t):
    u = 2 * t
    return 0.5 * u ** 3 if u < 1 else 0.5 * ((u - 2) ** 3 + 2)


def quart_in_out(t):
    u = 2 * t
    return 0.5 * u ** 4 if u < 1 else -0.5 * ((u - 2) ** 4 - 2)


def quint_in_out(t):
    u = 2 * t
    return 0.5 * u ** 5 if u < 1 else 0.5 * ((u - 2) ** 5 + 2)


def expo_in(t):
    return 0.0 if t == 0 else 2 ** (10 * (t - 1)) - 0.001


def expo_out(t):
    return 1.0 if t == 1 else 1 - 2 ** (-10 * t)


def expo_in_out(t):
    u = 2 * t
    return 0.5 * 2 ** (10 * (u - 1)) if u < 1 else 0.5 * (2 - 2 ** (-10 * (u - 1)))


def circ_in_out(t):
    u = 2 * t
    if u < 1:
        return -0.5 * (math.sqrt(1 - u * u) - 1)
    return 0.5 * (math.sqrt(1 - (u - 2) ** 2) + 1)


def elastic_in(t):
    if t in (0, 1):
        return t
    v = t - 1
    return 2 ** (10 * v) * math.sin((v - 0.1125) * -TAU / 0.45)


def elastic_out(t):
    if t in (0, 1):
        return t
    return 2 ** (-10 * t) * math.sin((t - 0.1125) * TAU / 0.45) + 1


def elastic_in_out(t):
    if t in (0, 1):
        return t
    v = 2 * t - 1
    if v < 0:
        return -0.5 * 2 ** (10 * v) * math.sin((v - 0.1125) * TAU / 0.45)
    return 0.5 * 2 ** (-10 * v) * math.sin((v - 0.1125) * TAU / 0.45) + 1


def back_in(t):
    return t * t * ((BACK + 1) * t - BACK)


def back_out(t):
    v = t - 1
    return v * v * ((BACK + 1) * v + BACK) + 1


def back_in_out(t):
    u = 2 * t
    if u < 1:
        return 0.5 * u * u * ((BACK_IO + 1) * u - BACK_IO)
    v = u - 2
    return 0.5 * v * v * ((BACK_IO + 1) * v + BACK_IO) + 1


def bounce_out(t):
    if t < 4 / 11:
        return 7.5625 * t * t
    if t < 8 / 11:
        w = t - 6 / 11
        return 7.5625 * w * w + 0.75
    if t < 10 / 11:
        w = t - 9 / 11
        return 7.5625 * w * w + 0.9375
    w = t - 21 / 22
    return 7.5625 * w * w + 0.984375


def bounce_in_out(t):
    if t < 0.5:
        return 0.5 * (1 - bounce_out(1 - 2 * t))
    return 0.5 * bounce_out(2 * t - 1) + 0.5


def expo_in_out1(t):
    u = 2 * t
    return 0.5 * math.sqrt(u) if u < 1 else 1 - 0.5 * math.sqrt(2 - u)


CURVES = [
    ("CURVE_LINEAR", lambda t: t),
    ("CURVE_QUADRATIC", lambda t: 7 / 3 * t - 4 / 3 * t * t),
    ("CURVE_QUADRATIC2", lambda t: t * t * (3 * t - 2)),
    ("CURVE_SinEaseIn", lambda t: 1 - math.cos(TAU * t)),
    ("CURVE_SinEaseOut", lambda t: math.sin(TAU * t)),
    ("CURVE_SinEaseInOut", lambda t: -0.5 * (math.cos(TAU * t) - 1)),
    ("CURVE_QuadEaseIn", lambda t: t * t),
    ("CURVE_QuadEaseOut", lambda t: -t * (t - 2)),
    ("CURVE_QuadEaseInOut", quad_in_out),
    ("CURVE_CubicEaseIn", lambda t: t ** 3),
    ("CURVE_CubicEaseOut", lambda t: (t - 1) ** 3 + 1),
    ("CURVE_CubicEaseInOut", cubic_in_out),
    ("CURVE_QuartEaseIn", lambda t: t ** 4),
    ("CURVE_QuartEaseOut", lambda t: -((t - 1) ** 4 - 1)),
    ("CURVE_QuartEaseInOut", quart_in_out),
    ("CURVE_QuintEaseIn", lambda t: t ** 5),
    ("CURVE_QuintEaseOut", lambda t: (t - 1) ** 5 + 1),
    ("CURVE_QuintEaseInOut", quint_in_out),
    ("CURVE_ExpoEaseIn", expo_in),
    ("CURVE_ExpoEaseOut", expo_out),
    ("CURVE_ExpoEaseInOut", expo_in_out),
    ("CURVE_CircEaseIn", lambda t: 1 - math.sqrt(1 - t * t)),
    ("CURVE_CircEaseOut", lambda t: math.sqrt(1 - (t - 1) ** 2)),
    ("CURVE_CircEaseInOut", circ_in_out),
    ("CURVE_ElasticEaseIn", elastic_in),
    ("CURVE_ElasticEaseOut", elastic_out),
    ("CURVE_ElasticEaseInOut", elastic_in_out),
    ("CURVE_BackEaseIn", back_in),
    ("CURVE_BackEaseOut", back_out),
    ("CURVE_BackEaseInOut", back_in_out),
    ("CURVE_BackEaseInvIn", lambda t: back_in(1 - t)),
    ("CURVE_BackEaseInvOut", lambda t: back_out(1 - t)),
    ("CURVE_BackEaseInvInOut", lambda t: back_in_out(1 - t)),
    ("CURVE_BounceEaseIn", lambda t: 1 - bounce_out(1 - t)),
    ("CURVE_BounceEaseOut", bounce_out),
    ("CURVE_BounceEaseInOut", bounce_in_out),
    ("CURVE_ExpoEaseIn1", math.sqrt),
    ("CURVE_ExpoEaseOut1", lambda t: t * t),
    ("CURVE_ExpoEaseInOut1", expo_in_out1),
    ("CURVE_QuadEaseIn1", lambda t: t * t),
    ("CURVE_QuadEaseOut1", lambda t: -t * (t - 2)),
    ("CURVE_QuadEaseInOut1", quad_in_out),
]

TS = (0.0, 0.25, 0.5, 0.75, 1.0)

if __name__ == "__main__":
    for name, curve in CURVES:
        values = ", ".join("%.9g" % curve(t) for t in TS)
        print("    {CEGUI::%s, {%s}}," % (name, values))
