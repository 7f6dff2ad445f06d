"""Shared fixtures of the end-to-end tests."""
import os
import pathlib

import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]


def _take_lane():
    """Under pytest-xdist each worker uses its own lane of the test run (a copy of the Wine prefix
    on its own display, tools/run-tests.sh), so no worker sees another's windows or programs."""
    worker = os.environ.get("PYTEST_XDIST_WORKER", "")
    prefixes = os.environ.get("SX_LANE_PREFIXES", "").splitlines()
    displays = os.environ.get("SX_LANE_DISPLAYS", "").splitlines()
    if not worker.startswith("gw") or not prefixes or len(prefixes) != len(displays):
        return
    lane = int(worker[2:]) % len(prefixes)
    os.environ["WINEPREFIX"] = prefixes[lane]
    os.environ["DISPLAY"] = displays[lane]


_take_lane()


def native_build() -> pathlib.Path:
    """The native build folder: $SX_NATIVE_BUILD, else <repo>/build/native."""
    return pathlib.Path(os.environ.get("SX_NATIVE_BUILD", REPO / "build" / "native"))


@pytest.fixture
def native_tool():
    """native_tool(name) -> path of the natively built program <name>."""

    def find(name: str) -> pathlib.Path:
        path = native_build() / name
        if not path.is_file():
            pytest.fail(f"{path} is missing: build the native tree first")
        return path

    return find
