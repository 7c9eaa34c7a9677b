package com.korwen.compose;

// Stand-in for the system composer: tells whether a splash screen is shown.
public class ComposerApp {
    public static void main(String[] args) {
        String state;
        try {
            state = java.awt.SplashScreen.getSplashScreen() != null ? "shown" : "none";
        } catch (java.awt.HeadlessException e) {
            state = "headless";
        }
        System.out.println("splash " + state);
        wraptest.Echo.main(args);
    }
}
