:: Every function's answer once, where the pointer is
hoverhue-probe
:: Again every 200 ms, in place, until Ctrl+C
hoverhue-probe --watch 200
:: The pointer moved to pixel (100, 50) first, counted from 0: mousex says 101
hoverhue-probe --at 100 50
:: Another plug-in, loaded from its path
hoverhue-probe --dll C:\plugins\other.dll
:: One JSON object per reading, for a program to read, until Ctrl+C
hoverhue-probe --json --watch 500
:: The plug-in checked on this machine's screens: about half a minute
hoverhue-probe --check
