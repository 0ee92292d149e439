#!/usr/bin/python3
# The same work as Field2DBench's BM_ColorIsolines done by contourpy on the
# same nodes taken as quads: the settlement bowl on a 250 x 200 grid of
# cells, ten equal ranges between its least and greatest value, each range
# filled and an isoline at each inner bound. Prints the best and median
# time of a colouring in milliseconds for the two ripples of the benchmark,
# as wall time and as the process's CPU time (comparable with the CPU
# column of the benchmark on a busy machine).
# Needs Debian's python3-contourpy (installed by scripts/setup.sh).
import statistics
import sys
import time

import contourpy
import numpy as np

COLUMNS, ROWS, STEP = 250, 200, 0.2


def bowl(ripple):
    x = (np.arange(COLUMNS + 1) - COLUMNS // 2) * STEP
    y = (np.arange(ROWS + 1) - ROWS // 2) * STEP
    xx, yy = np.meshgrid(x, y)
    z = -40 * np.exp(-(xx * xx + yy * yy) / 200) + ripple * np.sin(xx * 7) * np.cos(yy * 5)
    return xx, yy, z


def colour(generator, levels):
    pieces = [generator.filled(levels[i], levels[i + 1]) for i in range(len(levels) - 1)]
    lines = [generator.lines(level) for level in levels[1:-1]]
    return pieces, lines


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    print(f"contourpy {contourpy.__version__}")
    for ripple in (2, 20):
        xx, yy, z = bowl(ripple)
        levels = np.linspace(z.min(), z.max(), 11)
        for name in ("serial", "mpl2014"):
            times, cpu = [], []
            for _ in range(repeats):
                start, startCpu = time.perf_counter(), time.process_time()
                generator = contourpy.contour_generator(xx, yy, z, name=name)
                colour(generator, levels)
                times.append((time.perf_counter() - start) * 1000)
                cpu.append((time.process_time() - startCpu) * 1000)
            print(f"ripple {ripple:2d} {name:8s} wall best {min(times):7.2f} median {statistics.median(times):7.2f} ms"
                  f"  cpu best {min(cpu):7.2f} median {statistics.median(cpu):7.2f} ms")


if __name__ == "__main__":
    main()
