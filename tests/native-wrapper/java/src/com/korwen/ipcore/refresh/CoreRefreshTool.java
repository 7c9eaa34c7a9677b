package com.korwen.ipcore.refresh;

// Stand-in for a family-A tool in the staged installation.
public class CoreRefreshTool {
    public static void main(String[] args) {
        wraptest.Echo.main(args);
    }
}
