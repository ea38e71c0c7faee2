#!/usr/bin/env python3
"""Synthesises the nine impulse responses that are compiled into Fretwerk.

Every sound is built from plain signal models (decaying resonances, swept tones, filtered
noise) with a fixed random seed, so running this again writes the same files byte for byte.
Only the first 896 frames of each file ever reach the convolution engine, so every sound
starts at frame 0 and carries its character from the very first milliseconds.

Usage: python3 tools/impulses/make_impulses.py [output folder]
The default output folder is resources/impulses beside this script's repository root.
"""

import math
import os
import random
import struct
import sys

TWO_PI = 2.0 * math.pi


# ---- small signal helpers --------------------------------------------------------------

def biquad(samples, b0, b1, b2, a1, a2):
    """Transposed direct form II; the coefficients are already divided by a0."""
    out = []
    s1 = s2 = 0.0
    for x in samples:
        y = b0 * x + s1
        s1 = b1 * x + s2 - a1 * y
        s2 = b2 * x - a2 * y
        out.append(y)
    return out


def design(kind, rate, freq, q, gain_db=0.0):
    """Second-order sections from the usual bilinear-transform design equations."""
    w = TWO_PI * freq / rate
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    amp = 10.0 ** (gain_db / 40.0)
    if kind == "lowpass":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "highpass":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "bandpass":
        b = [alpha, 0.0, -alpha]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "peak":
        b = [1 + alpha * amp, -2 * cw, 1 - alpha * amp]
        a = [1 + alpha / amp, -2 * cw, 1 - alpha / amp]
    else:
        raise ValueError(kind)
    return [b[0] / a[0], b[1] / a[0], b[2] / a[0], a[1] / a[0], a[2] / a[0]]


def apply(samples, kind, rate, freq, q, gain_db=0.0):
    return biquad(samples, *design(kind, rate, freq, q, gain_db))


def modes(rate, frames, fundamental, partials, strike_ms=0.0):
    """A struck object: a sum of exponentially decaying partials (ratio, level, decay in s)."""
    out = [0.0] * frames
    for ratio, level, decay in partials:
        f = fundamental * ratio
        if f >= rate * 0.45:
            continue
        phase = TWO_PI * f / rate
        k = math.exp(-1.0 / (decay * rate))
        env = level
        for n in range(frames):
            out[n] += env * math.sin(phase * n)
            env *= k
    if strike_ms > 0.0:
        # The hit itself: a few milliseconds of bright, quickly dying noise.
        rng = random.Random(int(fundamental * 1000))
        length = int(rate * strike_ms / 1000.0)
        burst = [rng.uniform(-1.0, 1.0) * math.exp(-5.0 * n / length) for n in range(length)]
        burst = apply(burst, "highpass", rate, 2000.0, 0.7)
        for n, v in enumerate(burst):
            out[n] += 0.35 * v
    return out


def fade_out(samples, rate, ms):
    length = min(len(samples), int(rate * ms / 1000.0))
    start = len(samples) - length
    for n in range(length):
        samples[start + n] *= 0.5 + 0.5 * math.cos(math.pi * n / length)
    return samples


def normalise(samples, peak=0.9):
    top = max(abs(v) for v in samples)
    return [v * peak / top for v in samples]


# ---- the nine sounds -------------------------------------------------------------------

def recorder(rate):
    """The little recorder's speaker and case: a band-pass with a cone resonance, a
    break-up peak and two short reflections inside the plastic case."""
    frames = int(rate * 0.1)
    x = [0.0] * frames
    x[0] = 1.0
    x = apply(x, "highpass", rate, 320.0, 0.9)
    x = apply(x, "highpass", rate, 180.0, 0.6)
    x = apply(x, "peak", rate, 1150.0, 1.4, 7.0)
    x = apply(x, "peak", rate, 2900.0, 3.0, 5.0)
    x = apply(x, "lowpass", rate, 5200.0, 0.85)
    x = apply(x, "lowpass", rate, 7000.0, 0.6)
    out = list(x)
    for delay_ms, gain in ((0.6, 0.3), (1.7, -0.15)):
        d = int(rate * delay_ms / 1000.0)
        for n in range(d, frames):
            out[n] += gain * x[n - d]
    return normalise(out)


def heart_beat(rate):
    """Lub-dub: a low, falling thump and a shorter, higher one a third of a second later."""
    frames = int(rate * 0.9)
    out = [0.0] * frames

    def thump(start, f_from, f_to, decay, level):
        phase = 0.0
        for n in range(start, frames):
            t = (n - start) / rate
            f = f_to + (f_from - f_to) * math.exp(-t / 0.05)
            phase += TWO_PI * f / rate
            attack = min(1.0, t / 0.004)
            env = level * attack * math.exp(-t / decay)
            out[n] += env * (math.sin(phase) + 0.3 * math.sin(2.0 * phase))

    thump(0, 65.0, 38.0, 0.055, 1.0)
    thump(int(rate * 0.32), 85.0, 55.0, 0.04, 0.7)
    out = apply(out, "lowpass", rate, 400.0, 0.7)
    return normalise(fade_out(out, rate, 40.0))


def metal_pipe(rate):
    """A struck tube: bar-like inharmonic partials, slowly dying, with slightly detuned pairs
    that beat against each other."""
    partials = [(1.0, 1.0, 1.4), (1.004, 0.5, 1.3), (2.76, 0.7, 0.8), (2.77, 0.3, 0.75),
                (5.40, 0.5, 0.45), (8.93, 0.35, 0.25), (13.34, 0.2, 0.15), (18.6, 0.12, 0.09)]
    out = modes(rate, int(rate * 0.5), 523.0, partials, strike_ms=3.0)
    return normalise(fade_out(out, rate, 60.0))


def metal_pole(rate):
    """A heavier, lower rod: the same family of partials, shorter decays and more thud."""
    partials = [(1.0, 1.0, 0.6), (2.76, 0.8, 0.4), (2.79, 0.4, 0.35), (5.40, 0.6, 0.25),
                (8.93, 0.45, 0.15), (13.34, 0.3, 0.1), (18.6, 0.2, 0.07), (24.8, 0.12, 0.05)]
    out = modes(rate, int(rate * 0.35), 182.0, partials, strike_ms=4.0)
    return normalise(fade_out(out, rate, 40.0))


def thick_glass(rate):
    """A tapped glass block: high, closely packed partials that die fast, and a sharp click."""
    partials = [(1.0, 1.0, 0.12), (2.32, 0.8, 0.09), (4.25, 0.6, 0.06), (6.63, 0.4, 0.04),
                (9.40, 0.25, 0.03), (12.6, 0.15, 0.02)]
    out = modes(rate, int(rate * 0.25), 1150.0, partials, strike_ms=1.5)
    return normalise(fade_out(out, rate, 30.0))


def police_siren(rate):
    """A wailing siren: a buzzy tone whose pitch rises and falls, through a small horn."""
    frames = int(rate * 0.6)
    out = []
    phase = 0.0
    for n in range(frames):
        t = n / rate
        f = 950.0 + 450.0 * math.sin(TWO_PI * 1.6 * t - math.pi / 2.0)
        phase += TWO_PI * f / rate
        v = sum(math.sin(k * phase) / k for k in range(1, 7))
        out.append(v * min(1.0, t / 0.001))
    out = apply(out, "bandpass", rate, 1400.0, 0.8)
    return normalise(fade_out(out, rate, 30.0))


def radar_signal(rate):
    """Short rising chirps repeated every few milliseconds, each followed by a faint echo."""
    frames = int(rate * 0.4)
    out = [0.0] * frames
    period = int(rate * 0.006)
    length = int(rate * 0.002)
    for start in range(0, frames, period):
        phase = 0.0
        for n in range(length):
            if start + n >= frames:
                break
            t = n / rate
            f = 2000.0 + 4000.0 * t / 0.002
            phase += TWO_PI * f / rate
            window = math.sin(math.pi * n / length) ** 2
            out[start + n] += window * math.sin(phase)
            echo = start + n + int(rate * 0.0025)
            if echo < frames:
                out[echo] += 0.25 * window * math.sin(phase)
    return normalise(fade_out(out, rate, 20.0))


def stream(rate):
    """Running water: band-limited hiss with bubbles, each a short decaying tone whose pitch
    rises as the bubble closes."""
    frames = int(rate * 0.4)
    rng = random.Random(7)
    noise = [rng.uniform(-1.0, 1.0) for _ in range(frames)]
    noise = apply(noise, "highpass", rate, 400.0, 0.7)
    noise = apply(noise, "lowpass", rate, 3000.0, 0.7)
    out = [0.15 * v for v in noise]

    starts = [0]
    t = 0.0
    while True:
        t += rng.expovariate(90.0)
        if t >= 0.37:
            break
        starts.append(int(t * rate))

    for start in starts:
        f0 = rng.uniform(600.0, 2500.0)
        decay = rng.uniform(0.004, 0.012)
        level = rng.uniform(0.3, 1.0)
        phase = 0.0
        for n in range(start, min(frames, start + int(decay * rate * 6))):
            tb = (n - start) / rate
            f = f0 * (1.0 + 0.6 * tb / decay / 6.0)
            phase += TWO_PI * f / rate
            out[n] += level * math.exp(-tb / decay) * math.sin(phase)
    return normalise(fade_out(out, rate, 20.0))


def glass_vase(rate):
    """A flicked vase: a clear ringing tone with a few bell-like partials."""
    partials = [(1.0, 1.0, 1.2), (1.003, 0.4, 1.1), (2.61, 0.55, 0.6), (4.87, 0.35, 0.35),
                (7.90, 0.2, 0.2), (11.6, 0.12, 0.12)]
    out = modes(rate, int(rate * 0.5), 880.0, partials, strike_ms=1.0)
    return normalise(fade_out(out, rate, 60.0))


# File name, generator, file sample rate, bits, name in the INFO chunk.
LIBRARY = [
    ("impulse0_recorder.wav", recorder, 48000, 24, None),
    ("impulse1_heart_beat.wav", heart_beat, 22046, 16, "FX Heart Beat"),
    ("impulse2_metal_pipe.wav", metal_pipe, 44092, 16, "FX Metal Pipe"),
    ("impulse3_metal_pole.wav", metal_pole, 44092, 16, "FX Metal Pole"),
    ("impulse4_thick_glass.wav", thick_glass, 44092, 16, "FX Thick Glass L"),
    ("impulse5_police_siren.wav", police_siren, 44092, 16, "FX Police Siren"),
    ("impulse6_radar_signal.wav", radar_signal, 44092, 16, "FX Radar Signal"),
    ("impulse7_stream.wav", stream, 44092, 16, "FX Stream"),
    ("impulse8_glass_vase.wav", glass_vase, 44092, 16, "Glass Vase"),
]


# ---- RIFF/WAVE writer ------------------------------------------------------------------

def chunk(tag, payload):
    data = tag + struct.pack("<I", len(payload)) + payload
    return data + (b"\0" if len(payload) % 2 else b"")


def pcm_bytes(samples, bits):
    top = (1 << (bits - 1)) - 1
    out = bytearray()
    for v in samples:
        q = max(-top - 1, min(top, int(round(v * top))))
        out += q.to_bytes(bits // 8, "little", signed=True)
    return bytes(out)


def wav_file(samples, rate, bits, name):
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
    body = chunk(b"fmt ", fmt) + chunk(b"data", pcm_bytes(samples, bits))
    if name is not None:
        body += chunk(b"LIST", b"INFO" + chunk(b"INAM", name.encode("ascii") + b"\0"))
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "resources", "impulses")
    folder = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(folder, exist_ok=True)
    for file_name, generator, rate, bits, name in LIBRARY:
        samples = generator(rate)
        assert len(samples) >= 896
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(wav_file(samples, rate, bits, name))
        print(f"{file_name}: {rate} Hz, {bits}-bit, {len(samples)} frames")


if __name__ == "__main__":
    main()
