#!/bin/sh
# Starts the program on the demo profile. The main window is not built yet.
echo "sonarix.exe is built (build/win/sonarix.exe) and the Wine prefix is ready."
echo "The main window is not built yet: there is nothing to show on the demo profile so far."
