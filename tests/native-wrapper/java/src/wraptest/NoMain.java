package wraptest;

// A class without any main method.
public class NoMain {
    public static void run() {
        System.out.println("not a main");
    }
}
