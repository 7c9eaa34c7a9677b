package com.korwen.vestibule.cli;

// Stand-in for the debug shell tool in the staged installation.
public class DebugShell {
    public static void main(String[] args) {
        wraptest.Echo.main(args);
    }
}
