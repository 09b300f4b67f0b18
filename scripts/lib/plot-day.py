#!/usr/bin/env python3
"""The samples of scripts/day-of-running drawn: four panels on one time axis.

  plot-day.py matplotlib SAMPLES PNG   with matplotlib, into the file PNG
  plot-day.py svg SAMPLES              by hand, as SVG on standard output
  plot-day.py mvg SAMPLES              by hand, in ImageMagick's drawing language (MVG)
                                       on standard output
"""
import csv
import sys


def plot_with_matplotlib(source, target):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    rows = list(csv.DictReader(open(source)))
    series = [("rss_kb", "RSS (kB)"), ("fds", "file descriptors"),
              ("threads", "threads"), ("wakeups_per_min", "wake-ups a minute")]
    figure, axes = plt.subplots(len(series), 1, sharex=True, figsize=(10, 8))
    for axis, (key, title) in zip(axes, series):
        points = [(float(row["elapsed_s"]), float(row[key])) for row in rows if row[key]]
        axis.plot([t for t, _ in points], [v for _, v in points], marker="o")
        axis.set_ylabel(title)
        axis.set_ylim(bottom=0)
        axis.grid(True)
    axes[-1].set_xlabel("elapsed (s)")
    figure.suptitle("vk-layout: a write every minute, Discover every ten")
    figure.savefig(target)


# Each panel scaled to its own figure, for when there is no plotting program.
def draw_by_hand(source, kind):
    rows = list(csv.DictReader(open(source)))
    series = [("rss_kb", "RSS (kB)"), ("fds", "open file descriptors"),
              ("threads", "threads"), ("wakeups_per_min", "wake-ups a minute")]
    width, panel, left, right, top = 1000, 190, 90, 30, 40
    height = top + panel * len(series) + 30
    end = max(float(row["elapsed_s"]) for row in rows) or 1.0
    out = []

    def line(points, colour, size=1):
        text = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
        if kind == "svg":
            out.append(f'<polyline points="{text}" fill="none" stroke="{colour}" '
                       f'stroke-width="{size}"/>')
        else:
            out.append(f"push graphic-context stroke '{colour}' stroke-width {size} fill none "
                       f"polyline {text} pop graphic-context")

    def dot(x, y, colour):
        if kind == "svg":
            out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3" fill="{colour}"/>')
        else:
            out.append(f"push graphic-context fill '{colour}' stroke none "
                       f"circle {x:.1f},{y:.1f} {x + 3:.1f},{y:.1f} pop graphic-context")

    def label(x, y, words, size=13, anchor="start"):
        if kind == "svg":
            words = words.replace("&", "&amp;").replace("<", "&lt;")
            out.append(f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-size="{size}" '
                       f'text-anchor="{anchor}">{words}</text>')
        else:
            gravity = {"start": "", "end": "text-anchor end "}[anchor]
            out.append(f"push graphic-context font DejaVu-Sans font-size {size} fill black "
                       f"stroke none {gravity}text {x},{y} '{words}' pop graphic-context")

    label(left, 22, f"vk-layout over {end / 60:.0f} minutes: a write every minute, "
          "Discover every ten", 15)
    for index, (key, title) in enumerate(series):
        points = [(float(row["elapsed_s"]), float(row[key])) for row in rows if row[key]]
        y0 = top + index * panel
        # From zero: a growth shows at its true size.
        low, high = 0.0, max(value for _, value in points) * 1.15 or 1.0
        span = high - low

        def place(t, value):
            return (left + (width - left - right) * t / end,
                    y0 + panel - 30 - (panel - 50) * (value - low) / span)

        line([(left, y0 + 10), (left, y0 + panel - 30), (width - right, y0 + panel - 30)],
             "black")
        for row in rows:
            if row["discovery"] not in ("-", ""):
                x, _ = place(float(row["elapsed_s"]) - 60, low)
                line([(x, y0 + 10), (x, y0 + panel - 30)], "#bbbbbb")
        line([place(t, value) for t, value in points], "#1f5fa8", 2)
        for t, value in points:
            dot(*place(t, value), "#1f5fa8")
        label(left + 8, y0 + 14, f"{title}: {points[0][1]:g} at {points[0][0]:g} s, "
              f"{points[-1][1]:g} at {points[-1][0]:g} s")
        label(left - 6, y0 + 20, f"{high:.0f}", 11, "end")
        label(left - 6, y0 + panel - 30, f"{low:g}", 11, "end")
        for minute in range(0, int(end // 60) + 1, max(1, int(end // 600))):
            x, _ = place(minute * 60, low)
            label(x, y0 + panel - 14, f"{minute} min", 10)

    if kind == "svg":
        print(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">')
        print(f'<rect width="{width}" height="{height}" fill="white"/>')
        print("\n".join(out))
        print("</svg>")
    else:
        print(f"viewbox 0 0 {width} {height}")
        print(f"fill white rectangle 0 0 {width} {height}")
        print("\n".join(out))


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "matplotlib":
        plot_with_matplotlib(arguments[1], arguments[2])
    elif len(arguments) == 2 and arguments[0] in ("svg", "mvg"):
        draw_by_hand(arguments[1], arguments[0])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
