"""Shared fixtures of the end-to-end tests."""
import os
import pathlib

import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]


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
