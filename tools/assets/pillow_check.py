"""Makes Pillow importable before a tool imports it.

A private interpreter first on PATH may lack the system's Pillow: the tool
is then run again, with the same arguments, under the system interpreter.
"""
import os
import sys

SYSTEM_PYTHON = "/usr/bin/python3"


def ensure_pillow(prefix=""):
    """Returns when Pillow imports; else re-runs the tool or exits with a hint.

    prefix starts the error message, naming the tool that needs Pillow.
    """
    try:
        import PIL  # noqa: F401
    except ImportError:
        if os.path.exists(SYSTEM_PYTHON) and \
                os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
        sys.exit(prefix + "Pillow is missing: apt-get install python3-pil")
