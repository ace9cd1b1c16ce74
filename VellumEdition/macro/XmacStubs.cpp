// Stand-ins for macro services not yet built (the macro runner itself lives in XmacRun.cpp).
