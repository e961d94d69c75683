"""Art, sound and data modules, one per game or group of shared files.

Each module exposes generate(out), writing its files through the Out
helper; generate.py calls them in a fixed order.
"""
