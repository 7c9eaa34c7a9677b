package com.korwen.bramblex;

// Check class of the Java launcher checks: prints its arguments joined by
// single blanks and ends normally.
public class BramblexMain {
    public static void main(String[] args) {
        System.out.println(String.join(" ", args));
    }
}
